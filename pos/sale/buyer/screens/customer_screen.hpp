#pragma once
#include "pos/sale/document/sale.hpp"

namespace pos {

struct Till;

/// The buyer step of a sale: asks until the cashier says who buys. Empty when a supervisor lets him void the sale.
std::optional<Buyer> askBuyer(Till& till);

} // namespace pos
