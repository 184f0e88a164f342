#include "pos/cash/supervisor_close.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "pos/cash/close_record.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/session/cash_session.hpp"

#include <algorithm>

namespace pos {
namespace {

const QDate lastDay(9999, 12, 31);

std::optional<SupervisorClose> begin(Till& till, QDate day, const Period& period, const QDateTime& issued) {
    const company::Identity supervisor = company::currentIdentity(till);
    const QString session = lastSessionOf(till, day, supervisor.user).key;
    if (session.isEmpty()) {
        till.person.tell("No existe una sesión de supervisor en la fecha seleccionada", "KAVPOS");
        return std::nullopt;
    }
    return SupervisorClose{.supervisor = supervisor,
                           .session = session,
                           .issued = issued,
                           .period = period,
                           .ownFloat = till.db.from(KSESION).key(session).value(KSESION.ksesmntini),
                           .tally = emptyTally(till)};
}

db::Condition endedWithin(const Period& period) {
    return db::between(KSESION.ksesfin, period.start, period.end);
}

std::vector<db::Row> sessionsOfOthers(Till& till, const company::Identity& supervisor, const db::Condition& which) {
    return till.db.from(KSESION)
        .leftJoin(USUARI, USUARI.UsuaCod == KSESION.UsuaCod)
        .where(KSESION.SucuCod == supervisor.branch && KSESION.UsuaCod != supervisor.user && which)
        .orderByKey()
        .all();
}

/// The cashiers' floats came from the supervisor's, and their withdrawals went to the supervisor.
void takeOverCash(SupervisorClose& close) {
    const auto cash = std::ranges::find_if(close.tally.papers, &PaperTotal::isCash);
    if (cash == close.tally.papers.end())
        return;
    close.cashInTills = cash->computed;
    cash->computed += close.ofTills.withdrawn;
    cash->computed.national += close.ownFloat - close.ofTills.openingFloat;
}

std::optional<std::vector<SaleHeader>> pendingOrders(Till& till, QDate day) {
    if (!till.options.closeReportsAddExtraInformation())
        return std::nullopt;
    const Period whole = wholeDay(day);
    std::vector<SaleHeader> orders;
    for (const db::Row& row : till.db.from(KVENTA)
                                  .where(db::between(KVENTA.kvenTimeSt, whole.start, whole.end))
                                  .where(collectionOrderRows() && unconfirmedRows())
                                  .orderBy(KVENTA.kvenTimeSt)
                                  .orderByKey()
                                  .all())
        orders.push_back(saleHeaderFrom(row));
    return orders;
}

} // namespace

std::optional<SupervisorClose> sumCashierCloses(Till& till, const Period& period, const QDateTime& issued) {
    const QDate day = period.start.date();
    std::optional<SupervisorClose> close = begin(till, day, period, issued);
    if (!close)
        return std::nullopt;

    for (const db::Row& session : sessionsOfOthers(till, close->supervisor, endedWithin(period))) {
        const CashMovements movements = cashMovementsOf(session);
        close->ofTills.openingFloat += movements.openingFloat;
        close->ofTills.withdrawn += movements.withdrawn;
        addStoredClose(till, session[KSESION.ksescod], close->tally);
        close->sessions.push_back({session[KSESION.ksescod], session[USUARI.UsuaNom]});
    }
    takeOverCash(*close);
    close->pendingOrders = pendingOrders(till, day);
    return close;
}

std::optional<SupervisorClose> closeCentralCash(Till& till, QDate day, const QDateTime& issued,
                                                const SettlePending& settle) {
    std::optional<SupervisorClose> close = begin(till, day, {{}, wholeDay(lastDay).end}, issued);
    if (!close)
        return std::nullopt;
    close->central = true;

    const bool endsSessions = day == issued.date();
    const db::Condition openedAround = db::between(KSESION.ksescod, dates::compactDate(day.addDays(-1)) + "0000",
                                                   dates::compactDate(day.addDays(1)) + "9999");
    const db::Condition openOrEndedThatDay = KSESION.ksesfin == QDateTime() || endedWithin(wholeDay(day));
    for (const db::Row& session : sessionsOfOthers(till, close->supervisor, openedAround && openOrEndedThatDay)) {
        const QString key = session[KSESION.ksescod];
        if (!settle(key))
            return std::nullopt;
        for (const PaymentItem& item : confirmedPaymentsOfSession(till, key))
            close->tally.add(item);
        if (endsSessions && session[KSESION.ksesfin].isNull())
            endSession(till, key, till.clock.now());
        close->sessions.push_back({key, session[USUARI.UsuaNom]});
    }
    if (!close->ownFloat.isZero())
        close->tally.add({.paper = paper::cash, .amount = close->ownFloat});
    close->pendingOrders = pendingOrders(till, day);
    if (endsSessions)
        endSession(till, close->session, till.clock.now());
    return close;
}

} // namespace pos
