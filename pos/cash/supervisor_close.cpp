/*
 * Counts what a supervisor holds after taking over the sessions of the branch's other users. A
 * period's close sums the cashiers' stored closes and then corrects the cash for floats and
 * withdrawals; a central cash's close gathers the payments themselves and may end the sessions.
 * Both start from begin, which finds the supervisor's own session, and fill one SupervisorClose.
 * The same Count serves a first close and a recount, and whether a settle function is given
 * decides if the central one may write.
 */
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

/// The supervisor's as the header of a screen shows it, as though he were the one logged in.
company::Identity identityOf(Till& till, int supervisor) {
    company::Identity identity = company::currentIdentity(till);
    // For another user only the number and the name change; workstation, branch and title stay
    // those of whoever is logged in.
    if (identity.user != supervisor)
        identity = {.user = supervisor,
                    .userName = company::userName(till, supervisor),
                    .workstation = identity.workstation,
                    .branch = identity.branch,
                    .branchName = identity.branchName,
                    .title = identity.title};
    return identity;
}

std::optional<SupervisorClose> begin(Till& till, QDate day, const Period& period, const QDateTime& issued,
                                     int user = 0) {
    // User 0 stands for whoever is logged in, as on a first close. A recount names the supervisor
    // who made it.
    const company::Identity supervisor = user == 0 ? company::currentIdentity(till) : identityOf(till, user);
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
    // The supervisor's own session is excluded because its float is accounted for separately,
    // through ownFloat.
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
    // The cashiers' figure has to be copied before the corrections below change it. With a float
    // of 500, of which 200 went to a cashier who took 1000 and handed over 300, the till computes
    // 900, and the supervisor answers for 900 + 300 + 500 - 200 = 1500.
    close.cashInTills = cash->computed;
    cash->computed += close.ofTills.withdrawn;
    cash->computed.national += close.ownFloat - close.ofTills.openingFloat;
}

std::optional<std::vector<SaleHeader>> pendingOrders(Till& till, QDate day) {
    if (!till.options.closeReportsAddExtraInformation())
        return std::nullopt;
    // The whole day is searched, even when the period being closed covers only part of it.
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

/// A close of a period, or one taken into a central cash, counted for the first time or again.
class Count {
public:
    // Both arguments are kept by reference and must outlive the object. The callers below that
    // pass a temporary use the count within the same expression.
    Count(Till& till, const SupervisorCloseAsked& asked) : till_(till), asked_(asked) {}

    std::optional<SupervisorClose> ofPeriod() const {
        // The day on which the period starts picks the supervisor's session, even if the period
        // runs on into later days.
        const QDate day = asked_.period.start.date();
        std::optional<SupervisorClose> close = begin(till_, day, asked_.period, asked_.issued, asked_.supervisor);
        if (!close)
            return std::nullopt;

        for (const db::Row& session : sessionsOfOthers(till_, close->supervisor, endedWithin(asked_.period))) {
            const CashMovements movements = cashMovementsOf(session);
            close->ofTills.openingFloat += movements.openingFloat;
            close->ofTills.withdrawn += movements.withdrawn;
            addStoredClose(till_, session[KSESION.ksescod], close->tally);
            close->sessions.push_back({session[KSESION.ksescod], session[USUARI.UsuaNom]});
        }
        takeOverCash(*close);
        close->pendingOrders = pendingOrders(till_, day);
        return close;
    }

    /// `settle` absent, it writes nothing: the sessions that the close ended are counted as ended.
    std::optional<SupervisorClose> intoCentralCash(const SettlePending& settle) const {
        const QDate day = asked_.period.start.date();
        // The period shown has no start and ends on the last day representable here; the sessions
        // are chosen by day further down.
        std::optional<SupervisorClose> close =
            begin(till_, day, {{}, wholeDay(lastDay).end}, asked_.issued, asked_.supervisor);
        if (!close)
            return std::nullopt;
        close->central = true;

        // A recount has no settle function, so it never ends a session, even on the day of the
        // close.
        const bool endsSessions = settle && asked_.endsSessions();
        // Session keys are compared as text that begins with the opening date. The margin of a day
        // lets in a session opened the day before that ended on this one or is still open.
        const db::Condition openedAround = db::between(KSESION.ksescod, dates::compactDate(day.addDays(-1)) + "0000",
                                                       dates::compactDate(day.addDays(1)) + "9999");
        // A session that the close has ended goes on matching by its end, which is how a recount
        // on the same day's data finds it again.
        const db::Condition openOrEndedThatDay = KSESION.ksesfin == QDateTime() || endedWithin(wholeDay(day));
        for (const db::Row& session : sessionsOfOthers(till_, close->supervisor, openedAround && openOrEndedThatDay)) {
            const QString key = session[KSESION.ksescod];
            // Settling comes before the payments are read, since paying a pending ticket adds to
            // what the session has confirmed.
            if (settle && !settle(key))
                return std::nullopt;
            for (const PaymentItem& item : confirmedPaymentsOfSession(till_, key))
                close->tally.add(item);
            // A session that had already ended keeps its own end time.
            if (endsSessions && session[KSESION.ksesfin].isNull())
                endSession(till_, key, till_.clock.now());
            close->sessions.push_back({key, session[USUARI.UsuaNom]});
        }
        // Only the supervisor's float is added. The cashiers' floats and withdrawals merely moved
        // cash between them and the supervisor, so payments of 1000 and a float of 500 make 1500,
        // as in a period's close.
        if (!close->ownFloat.isZero())
            close->tally.add({.paper = paper::cash, .amount = close->ownFloat});
        close->pendingOrders = pendingOrders(till_, day);
        // The supervisor's own session ends last, so a close given up at a pending ticket leaves
        // it open.
        if (endsSessions)
            endSession(till_, close->session, till_.clock.now());
        return close;
    }

private:
    Till& till_;
    const SupervisorCloseAsked& asked_;
};

} // namespace

std::optional<SupervisorClose> countAgain(Till& till, const SupervisorCloseAsked& asked) {
    const Count count(till, asked);
    return asked.central ? count.intoCentralCash({}) : count.ofPeriod();
}

std::optional<SupervisorClose> sumCashierCloses(Till& till, const Period& period, const QDateTime& issued) {
    // The supervisor is left at 0, which begin reads as the user logged in.
    return Count(till, {.period = period, .issued = issued}).ofPeriod();
}

std::optional<SupervisorClose> closeCentralCash(Till& till, QDate day, const QDateTime& issued,
                                                const SettlePending& settle) {
    // An absent settle would make this a recount that writes nothing, so one that agrees to
    // everything takes its place.
    return Count(till, {.central = true, .period = wholeDay(day), .issued = issued})
        .intoCentralCash(settle ? settle : [](const QString&) { return true; });
}

} // namespace pos
