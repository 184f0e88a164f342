#pragma once
#include "pos/sale/document/sale.hpp"
#include "pos/sale/pricing/sale_price.hpp"

namespace pos {

struct Till;

/// How an order went into a sale. When it was refused or got no number, neither of the two has changed.
struct PickUp {
    std::optional<Refusal> refusal;
    bool numberingFailed = false;
    int linesLeftOut = 0; ///< those that have no price in the sale's list; the cashier has been told of each
};

/// Takes a waiting order into a sale and marks it as picked up, in one commit. A collection order becomes one line;
/// any other brings its own, priced again when they were priced in a list that is not the buyer's. Refused, as a line
/// would be, when the sale cannot hold the amounts that it brings.
PickUp takeOrderIntoSale(Till& till, const DocumentKey& order, Sale& sale, const AskPrice& askPrice);

} // namespace pos
