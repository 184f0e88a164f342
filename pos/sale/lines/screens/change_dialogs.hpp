#pragma once
#include "pos/sale/lines/line_changes.hpp"

namespace pos {

/// Asks for the new quantity of a line. Empty when the dialog is left.
std::optional<Decimal> askLineQuantity(Till& till, const QString& description, Decimal quantity);

/// Asks for the new discount percentage of a line. Empty when the dialog is left.
std::optional<Decimal> askLineDiscount(Till& till, const QString& description);

ChangeDialogs changeDialogs(Till& till);

} // namespace pos
