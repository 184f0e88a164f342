/*
 * Counts a movement's pending lot allocations into the stock of its lots, pallets and depots, and
 * files them under the movement's depot. applyLotAllocations() locks the rows whose status is
 * below zero, counts and marks each in a first pass, then moves those filed under another depot in
 * a second. One transaction spans both passes, so a failure leaves the rows pending and the stock
 * as it was.
 */
#include "daemon/stock/lots.hpp"

#include "ground/db/database.hpp"
#include "shop/costs/movement_kinds.hpp"

namespace noctar {
namespace {

/// Every state below it is pending.
constexpr int applied = 0;

db::Query allocationsOf(db::Database& db, const StockMovement& movement) {
    return db.from(STKLOT)
        .key(movement.system, movement.document.type, movement.document.number)
        .where(STKLOT.StkMLin == movement.line);
}

std::vector<db::Row> pendingAllocations(db::Database& db, const StockMovement& movement) {
    db::Query pending = allocationsOf(db, movement).where(STKLOT.StkLStat < applied);
    if (movement.account != 0)
        pending.where(STKLOT.StkMCuen == movement.account);
    // The rows stay locked until the caller's transaction ends, so that two runs cannot count the
    // same allocation.
    std::vector<db::Row> rows = pending.orderByKey().forUpdate().all();
    // The two legs of a move between depots share a line, and each is posted by itself.
    if (movement.document.type.startsWith(costs::depotMoveType))
        std::erase_if(rows,
                      [&](const db::Row& row) { return row[STKLOT.StkLCant].sign() != movement.quantity.sign(); });
    return rows;
}

void countInStock(db::Database& db, const StockMovement& movement, const db::Row& allocation) {
    const qint64 product = allocation[STKLOT.LoteProd];
    const QString code = allocation[STKLOT.LoteCod];
    const Decimal quantity = allocation[STKLOT.StkLCant];
    const int packages = allocation[STKLOT.StkLBlts];

    if (auto lot = db.findForUpdate(LOTES, product, code)) {
        // A sale of 5 lowers LoteStkP by 5 and leaves LoteCant alone; a movement of any other
        // system changes both.
        if (movement.system != systems::sales)
            lot->add(LOTES.LoteCant, quantity).add(LOTES.LoteBlts, packages);
        db.update(lot->add(LOTES.LoteStkP, quantity).add(LOTES.LoteStkB, packages));
    }
    // Only incoming goods take their pallet along: the outgoing leg of a move must not file it
    // under the depot that it leaves.
    if (quantity > 0 && allocation[STKLOT.PallNro] != 0)
        db.from(PALLETS).key(allocation[STKLOT.PallNro]).update({{PALLETS.PallDepo, movement.depot}});

    // No row updated means that the lot is new to this depot, and the insert below starts it at
    // this quantity, even a negative one.
    const int increased =
        db.from(LOTDEP)
            .key(product, code, movement.depot)
            .update({{LOTDEP.LoteStkD, LOTDEP.LoteStkD + quantity}, {LOTDEP.LoteStBD, LOTDEP.LoteStBD + packages}});
    if (increased == 0)
        db.insert(LOTDEP, {{LOTDEP.Cod_prod, product},
                           {LOTDEP.LoteCod, code},
                           {LOTDEP.Cod_deposi, movement.depot},
                           {LOTDEP.LoteStkD, quantity},
                           {LOTDEP.LoteStBD, packages}});
}

void refileAtDepot(db::Database& db, const StockMovement& movement, db::Row& allocation) {
    auto twin = allocationsOf(db, movement)
                    .where(STKLOT.StkMCuen == allocation[STKLOT.StkMCuen] && STKLOT.Cod_deposi == movement.depot &&
                           STKLOT.LoteCod == allocation[STKLOT.LoteCod] && STKLOT.PallNro == allocation[STKLOT.PallNro])
                    .first();
    if (!twin) {
        db.update(allocation.set(STKLOT.Cod_deposi, movement.depot));
        return;
    }
    // The other leg of a move, still to be counted: adding to it would count this allocation twice.
    if ((*twin)[STKLOT.StkLStat] < applied)
        return;
    db.update(
        twin->add(STKLOT.StkLCant, allocation[STKLOT.StkLCant]).add(STKLOT.StkLBlts, allocation[STKLOT.StkLBlts]));
    db.remove(allocation);
}

} // namespace

void applyLotAllocations(Context& context, const StockMovement& movement) {
    db::Transaction transaction(context.db);
    std::vector<db::Row> allocations = pendingAllocations(context.db, movement);
    for (db::Row& allocation : allocations) {
        countInStock(context.db, movement, allocation);
        context.db.update(allocation.set(STKLOT.StkLStat, applied).set(STKLOT.LoteMovFec, movement.date));
    }
    // Needs every row marked by the pass above: refileAtDepot() would take a twin from this same
    // list, if still pending, for the other leg of a move and leave the allocation at its old
    // depot.
    for (db::Row& allocation : allocations)
        if (allocation[STKLOT.Cod_deposi] != movement.depot)
            refileAtDepot(context.db, movement, allocation);
    transaction.commit();
}

} // namespace noctar
