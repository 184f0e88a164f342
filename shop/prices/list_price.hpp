#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

#include <QDate>

#include <optional>

namespace prices {

/// A price that neither a list nor its associated list has.
struct MissingPrice {
    int list = 0;
    qint64 product = 0;
    QDate date;
    int wantedCurrency = 0;
    bool listed = false; ///< one of the two lists holds the product, though without a price

    /// Answering may add the product to the list, and the question is still the same one.
    bool operator==(const MissingPrice& other) const {
        return list == other.list && product == other.product && date == other.date &&
               wantedCurrency == other.wantedCurrency;
    }
};

/// The price of one unit; 0 when there is none.
struct UnitPrice {
    Decimal amount;
    int currency = 0;
};

/// The list that stands in where another has no price; 0 when there is none.
int associatedList(Context& context, int list);

/// The newest dated price of a list that is not after a date, as stored: for the list's own number of units.
std::optional<Decimal> listPriceOn(Context& context, int list, qint64 product, QDate date);

/// Makes the dated price in force today the current price of a product in a list, and notes when the next one takes
/// over. Nothing changes while no dated price is in force.
void fixCurrentPrice(Context& context, int list, qint64 product);

} // namespace prices
