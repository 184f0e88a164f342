#pragma once
#include "pos/sale/document/sale_header.hpp"

namespace pos {

struct Till;

/// Has the cashier choose one of a customer's waiting orders. It changes nothing: see takeOrderIntoSale.
std::optional<SaleHeader> chooseWaitingOrder(Till& till, int customer);

} // namespace pos
