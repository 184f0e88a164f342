#include "pos/sale/buyer/restaurant.hpp"

#include "ground/db/database.hpp"
#include "schema/customers.hpp"

namespace pos {

RestaurantTable restaurantTableFrom(const db::Row& row) {
    return {row[MESAS.MesaObj], row[MESAS.MesaDes], row[MESAS.MesaCod]};
}

std::optional<QString> waiterName(Context& context, int waiter) {
    const std::optional<db::Row> row = context.db.find(MOZO, waiter);
    return row && waiter > 0 ? std::optional((*row)[MOZO.MozoNom]) : std::nullopt;
}

std::optional<RestaurantTable> restaurantTableByCode(Context& context, const QString& code) {
    const std::optional<db::Row> row =
        context.db.from(MESAS).where(MESAS.MesaObj == code).orderBy(db::descending(MESAS.MesaCod)).first();
    return row ? std::optional(restaurantTableFrom(*row)) : std::nullopt;
}

db::Query waitersInService(Context& context, int firstCode, const QString& name) {
    return context.db.from(MOZO)
        .where(MOZO.MozoCod >= firstCode && db::startsWith(MOZO.MozoNom, name) && MOZO.MozoFecBaj == QDate())
        .orderByKey();
}

db::Query tablesInUse(Context& context, const QString& firstCode, const QString& description) {
    return context.db.from(MESAS)
        .where(MESAS.MesaObj >= firstCode && db::startsWith(MESAS.MesaDes, description) && MESAS.MesaAct != "N")
        .orderBy(MESAS.MesaObj)
        .orderByKey();
}

} // namespace pos
