#include "pos/cash/drawer.hpp"

#include "ground/db/database.hpp"
#include "schema/money.hpp"
#include "schema/sales.hpp"

namespace pos {

bool recordWithdrawal(Context& context, const QString& session, const Withdrawal& withdrawal) {
    const auto& total = withdrawal.currency == nationalCurrency ? KSESION.kSesRetMN : KSESION.kSesRetUS;
    return context.db.from(KSESION).key(session).update({{total, total + withdrawal.amount}}) > 0;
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
    for (const Pile& pile : count)
        total += pile.value * pile.quantity;
    return total;
}

} // namespace pos
