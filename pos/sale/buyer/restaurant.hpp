#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"

#include <optional>

namespace pos {

struct RestaurantTable {
    QString code; ///< what the cashier types; tables may share one
    QString description;
    int number = 0; ///< what the sale records
};

RestaurantTable restaurantTableFrom(const db::Row& row);

/// The name of a waiter, even of one who has left.
std::optional<QString> waiterName(Context& context, int waiter);

/// The table with that code, in use or not; of several, the one with the highest number.
std::optional<RestaurantTable> restaurantTableByCode(Context& context, const QString& code);

// From a code on, those whose names begin with a pattern.
db::Query waitersInService(Context& context, int firstCode, const QString& name);
db::Query tablesInUse(Context& context, const QString& firstCode, const QString& description);

} // namespace pos
