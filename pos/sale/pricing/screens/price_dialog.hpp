#pragma once
#include "pos/sale/pricing/sale_price.hpp"

namespace pos {

struct Till;

/// Asks for the unit price of a product with VAT. Empty when the dialog is left without one.
std::optional<Decimal> askUnitPrice(Till& till, const QString& description, int currency);

/// That dialog, for the rules that open it midway.
AskPrice priceDialog(Till& till);

} // namespace pos
