/*
 * Takes the newest INVEFI date under allDepots; replayAverageCost() tests for a null one.
 */
#include "shop/costs/inventory.hpp"

#include "ground/db/database.hpp"
#include "schema/stock.hpp"

namespace costs {

QDate lastInventoryBefore(db::Database& db, QDate before) {
    return db.from(INVEFI).key(allDepots).where(INVEFI.InvFFch < before).value(db::max(INVEFI.InvFFch));
}

} // namespace costs
