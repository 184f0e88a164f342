#include "pos/sale/payment/cash.hpp"

#include "ground/db/database.hpp"
#include "pos/till/till.hpp"
#include "schema/sales.hpp"

#include <algorithm>

namespace pos {
namespace {

Decimal storedAmount(Till& till, const DocumentKey& ticket, const PaymentRow& row) {
    const std::optional<db::Row> stored = paymentQuery(till, ticket, row).forUpdate().first();
    return stored ? (*stored)[KPAGO.kOpFiImpor] : 0;
}

CashOutcome recordTender(Till& till, const DocumentKey& ticket, const Tender& tender, const DayRates& rates) {
    PaymentRow row = tender.row;
    const Decimal owed = tender.missing + storedAmount(till, ticket, row);
    const Decimal excess = std::max<Decimal>(row.amount - owed, 0);

    Change change;
    std::optional<PaymentRow> pesosPaidOut;
    if (tender.delivered) {
        change = {row.amount - *tender.delivered, row.currency};
        row.amount = *tender.delivered;
    } else if (row.currency == nationalCurrency) {
        change.amount = excess;
        row.amount -= excess;
    } else if (excess > 0) {
        change.amount = rates.toNational(excess, rates.buying);
        pesosPaidOut = cashRow(ticket, nationalCurrency, 0, till.clock.today());
        pesosPaidOut->amount = storedAmount(till, ticket, *pesosPaidOut) - change.amount;
    }
    if (!KPAGO.kOpFiImpor.holds(row.amount) || (pesosPaidOut && !KPAGO.kOpFiImpor.holds(pesosPaidOut->amount)))
        return {.tooLarge = true};
    if (pesosPaidOut)
        storePayment(till, ticket, *pesosPaidOut, till.branch);
    row.dueDate = till.clock.today();
    return {.change = change, .replaced = !storePayment(till, ticket, row, till.branch), .settles = row.amount >= owed};
}

} // namespace

CashOutcome recordCashPayment(Till& till, const DocumentKey& ticket, const Tender& tender, const DayRates& rates) {
    CashOutcome outcome;
    till.db.transact([&] { outcome = recordTender(till, ticket, tender, rates); });
    return outcome;
}

} // namespace pos
