#pragma once
#include "shared/core/decimal.hpp"

#include <QDate>

#include <functional>

namespace noctar {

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

/// Supplies a missing price. During a posting it is called inside the sale's transaction, so it must not wait for a
/// person: it gives an answer that it remembers, or throws so that the question is put after the rollback.
using MissingPriceSource = std::function<UnitPrice(const MissingPrice&)>;

} // namespace noctar
