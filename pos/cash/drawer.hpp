#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

#include <vector>

namespace pos {

struct Withdrawal {
    int currency = 0;
    Decimal amount;
};

/// Adds to what has been withdrawn in a session, whatever the drawer holds. False when there is no such session.
[[nodiscard]] bool recordWithdrawal(Context& context, const QString& session, const Withdrawal& withdrawal);
/// What has been withdrawn in a session in a currency so far.
Decimal withdrawnIn(Context& context, const QString& session, int currency);
/// Whether the session's total of the withdrawal's currency holds it too.
bool sessionHolds(Context& context, const QString& session, const Withdrawal& withdrawal);

/// So many notes or coins of one face value.
struct Pile {
    Decimal value;
    int quantity = 0;
};

using CashCount = std::vector<Pile>;

/// An empty pile for each denomination of a currency, the largest first.
CashCount emptyCount(Context& context, int currency);

Decimal totalOf(const CashCount& count);

} // namespace pos
