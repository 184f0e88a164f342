#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

namespace backoffice {

/// A list price set against what the product costs today raised by its margin.
struct CostComparison {
    Decimal compared;   ///< the price; for a purchase list, raised by the margin as well
    Decimal cost;       ///< in the list's currency
    Decimal expected;   ///< the cost raised by the margin
    Decimal difference; ///< compared less expected
    bool warns = false; ///< more than 2 % away from the expected price, either way
};

/// The comparison itself, without rounding. The band includes its bounds: expected / 1.02 up to expected × 1.02.
CostComparison compareWithCost(Decimal price, Decimal margin, Decimal cost, bool purchaseList);

/// Compares a price of a list with the product's last purchase cost at today's date and, when it is out of the band,
/// shows the figures until the operator closes them. It only warns: it changes and writes nothing.
void warnIfOutsideCostBand(Context& context, int list, qint64 product, const QString& description, Decimal price,
                           Decimal margin);

} // namespace backoffice
