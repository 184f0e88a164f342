#pragma once
#include "ground/core/decimal.hpp"

#include <QDate>

namespace db {
class Database;
}

namespace costs {

/// The depot under which an inventory of all depots, and its company-wide figures, are filed.
inline constexpr int allDepots = 0;

/// A quantity of a product in stock, and the packages that it fills.
struct OnHand {
    Decimal quantity;
    int packages = 0;

    bool operator==(const OnHand&) const = default;
};

/// The date of the last general inventory strictly before a date; empty when there is none.
QDate lastInventoryBefore(db::Database& db, QDate before);

} // namespace costs
