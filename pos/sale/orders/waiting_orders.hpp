#pragma once
#include "pos/sale/document/sale_header.hpp"

namespace pos {

struct Till;

struct OrderFilter {
    int customer = 0;
    int number = 0; ///< 0 for any
    QDate since;
};

/// A customer's orders, container returns and collection orders that wait for a till; of each type the newest first.
std::vector<SaleHeader> waitingOrders(Context& context, const OrderFilter& filter, int limit);

/// What tells an order from the customer's others: its observation, then its products, as far as there is room.
QString orderSummary(Context& context, const SaleHeader& order);

/// National when any of its lines is; 0 for an order with nothing left in it.
int orderCurrency(Context& context, const SaleHeader& order);

bool isTooOldToPickUp(const Till& till, const SaleHeader& order);

} // namespace pos
