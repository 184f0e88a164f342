#pragma once
#include "pos/sale/document/sale_header.hpp"

namespace pos {

/// The part of a ticket that falls within a prize promotion's families, subfamilies, products and profiles.
struct Qualifying {
    Decimal total;                  ///< in national currency, with VAT, unrounded
    std::optional<int> firstFamily; ///< of the first line that qualifies; empty when none does
};

/// The qualifying total of a ticket for a PROPOS row. A ticket made to collect an order has none, and a line in
/// another currency counts 0 on a day without a selling rate.
Qualifying qualifyingTotal(Context& context, const db::Row& promotion, const SaleHeader& ticket);

} // namespace pos
