/*
 * Works out from the stored rows what a session's drawer should hold, and writes nothing. The rows
 * of the session's confirmed tickets become payment items, and its KSESION row gives the opening
 * float and the withdrawals. expectedHoldings puts both into one tally, while the supervisor's
 * closes use the payments and the movements separately.
 */
#include "pos/cash/session_figures.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/conditions.hpp"
#include "schema/sales.hpp"

namespace pos {

CashMovements cashMovementsOf(const db::Row& session) {
    return {session[KSESION.ksesmntini], {session[KSESION.kSesRetMN], session[KSESION.kSesRetUS]}};
}

db::Condition confirmedIn(const QString& session) {
    return KVENTA.ksescod == session && KVENTA.kvenstatus >= SaleStatus::Confirmed;
}

std::vector<PaymentItem> confirmedPaymentsOfSession(Context& context, const QString& session) {
    std::vector<PaymentItem> items;
    // Whatever is not national currency counts as dollars in PerCurrency, so payments in other
    // currencies have to be kept out here.
    for (const db::Row& row :
         context.db.from(KVENTA)
             .join(KPAGO, KPAGO.kventip == KVENTA.kventip && KPAGO.kvennro == KVENTA.kvennro)
             .where(confirmedIn(session) && ticketRows())
             .where(KPAGO.kOpFiImpor != 0 && db::between(KPAGO.kCod_moned, nationalCurrency, dollarCurrency))
             .select(KPAGO.OpFiTipo, KPAGO.kOpFiNro, KPAGO.kOpFiEmitN, KPAGO.kCod_moned, KPAGO.kOpFiImpor)
             .orderBy(KPAGO.kventip, KPAGO.kvennro, KPAGO.OpFiTipo, KPAGO.kOpFiNro, KPAGO.kOpFiEmitN)
             .all()) {
        items.push_back({row[KPAGO.OpFiTipo], row[KPAGO.kOpFiNro], row[KPAGO.kOpFiEmitN], row[KPAGO.kCod_moned],
                         row[KPAGO.kOpFiImpor]});
    }
    return items;
}

SessionFigures expectedHoldings(Context& context, const QString& session) {
    const CashMovements movements = cashMovementsOf(context.db.findOrBlank(KSESION, session));
    Tally tally = emptyTally(context);
    for (const PaymentItem& item : confirmedPaymentsOfSession(context, session))
        tally.add(item);
    // Float and withdrawals enter as items of the cash paper: a float of 1000, cash payments of
    // 500 and a withdrawal of 300 leave 1200 computed. Zero movements add no item, as one item is
    // enough to list a paper as in use.
    if (movements.openingFloat > 0)
        tally.add({.paper = paper::cash, .amount = movements.openingFloat});
    for (const int currency : tillCurrencies) {
        if (movements.withdrawn[currency] > 0)
            tally.add({.paper = paper::cash, .currency = currency, .amount = -movements.withdrawn[currency]});
    }
    return {session, movements, std::move(tally)};
}

} // namespace pos
