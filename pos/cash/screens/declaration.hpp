#pragma once
#include "pos/cash/drawer.hpp"

namespace pos {

struct Till;

/// Lets the cashier count one currency by denomination, going on from `count`, or afresh when that is empty.
/// However the screen is left, what was typed is kept.
CashCount countCashByDenomination(Context& context, int currency, CashCount count);

/// Takes the cashier's declaration, which is blind: the computed amounts are first seen on the report.
/// True when it was confirmed, and the session is closed.
bool takeCashierDeclaration(Till& till, const QString& session);

} // namespace pos
