#pragma once
#include "shop/costs/inventory.hpp"

#include <QDate>

namespace costs {

struct PesosAndDollars {
    Decimal national;
    Decimal dollars;

    PesosAndDollars operator*(Decimal factor) const { return {national * factor, dollars * factor}; }
    bool isNegative() const { return national < 0 || dollars < 0; }
    bool operator==(const PesosAndDollars&) const = default;
};

/// A product's stock in all depots together, with its unit costs.
struct StockValuation {
    OnHand stock;
    PesosAndDollars average;
    PesosAndDollars lastPurchase;
    QDate lastPurchaseDate;
};

/// Works out the weighted average cost at the end of a day, replaying the movements since the last general inventory.
StockValuation replayAverageCost(db::Database& db, qint64 product, QDate day);

} // namespace costs
