/*
 * Keeps a session's withdrawals as one running total per currency in its KSESION row, and counts
 * cash as piles of one face value.
 */
#include "pos/cash/drawer.hpp"

#include "ground/db/database.hpp"
#include "schema/money.hpp"
#include "schema/sales.hpp"

namespace pos {

namespace {

const db::Number& withdrawnColumn(int currency) {
    // Every currency other than the national one falls to the second column.
    return currency == nationalCurrency ? KSESION.kSesRetMN : KSESION.kSesRetUS;
}

} // namespace

bool recordWithdrawal(Context& context, const QString& session, const Withdrawal& withdrawal) {
    const db::Number& total = withdrawnColumn(withdrawal.currency);
    // The database does the addition within the update, so simultaneous withdrawals do not
    // overwrite each other. No updated row means no such session.
    return context.db.from(KSESION).key(session).update({{total, total + withdrawal.amount}}) > 0;
}

Decimal withdrawnIn(Context& context, const QString& session, int currency) {
    const std::optional<db::Row> row = context.db.find(KSESION, session);
    return row ? (*row)[withdrawnColumn(currency)] : Decimal();
}

// Tests the new total, not the withdrawal alone: 900 withdrawn and 200 more must fit as 1100.
bool sessionHolds(Context& context, const QString& session, const Withdrawal& withdrawal) {
    return withdrawnColumn(withdrawal.currency)
        .holds(withdrawnIn(context, session, withdrawal.currency) + withdrawal.amount);
}

CashCount emptyCount(Context& context, int currency) {
    CashCount count;
    for (const Decimal value :
         context.db.from(CAMMON).key(currency).orderBy(db::descending(CAMMON.CamValor)).values(CAMMON.CamValor))
        count.push_back({value});
    return count;
}

Decimal totalOf(const CashCount& count) {
    Decimal total;
    // Three of 100 and four of 50 give 500.
    for (const Pile& pile : count)
        total += pile.value * pile.quantity;
    return total;
}

} // namespace pos
