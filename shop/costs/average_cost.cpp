/*
 * Rebuilds a product's average cost by starting from the last general inventory and applying the
 * later movements in order. Replay carries stock, value and average from one movement to the next,
 * so the order of the rows decides the result. Each movement first changes the stock, then the
 * value, and the average is derived last.
 */
#include "shop/costs/average_cost.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "shop/costs/movement_kinds.hpp"

#include <algorithm>

namespace costs {
namespace {

/// Sorts after the order key of every movement of that date.
QString endOf(QDate date) {
    return dates::compactDate(date) + 'z';
}

// Moves between depots are left out because the stock is counted over all depots, where they bring
// in nothing new.
bool isEntryAtCost(const db::Row& movement) {
    const QString system = movement[STKMOV.SisCod];
    return (system == systems::purchases || system.startsWith(u"ST")) && movement[STKMOV.StkMLogCan] > 0 &&
           movement[STKMOV.StkMCMNUCo] > 0 && !movement[STKMOV.StkMTipo].startsWith(depotMoveType);
}

/// Entries at cost move the average; everything else carries value in or out at the average.
class Replay {
public:
    explicit Replay(const db::Row& count)
        : now_{.stock = {count[INVFIS.InvFCant], count[INVFIS.InvFBlts]},
               .average = {count[INVFIS.InvFPondMN], count[INVFIS.InvFPondMC]},
               .lastPurchase = {count[INVFIS.InvFUComMN], count[INVFIS.InvFUComMC]},
               .lastPurchaseDate = count[INVFIS.InvFUComFc]} {
        // Must come before the value is computed, or a negative average would give the opening
        // stock a negative value.
        dropNegativeAverage();
        value_ = now_.average * now_.stock.quantity;
    }

    void apply(const db::Row& movement) {
        const Decimal quantity = movement[STKMOV.StkMLogCan];
        now_.stock.quantity += quantity;
        now_.stock.packages += movement[STKMOV.StkMBltCan];

        // Ten units at 5 are worth 50; an entry of ten at 7 makes 120 over 20, an average of 6. A
        // sale of four then takes out 24, and 96 over 16 leaves it at 6.
        PesosAndDollars unitCost = now_.average;
        if (isEntryAtCost(movement)) {
            unitCost = now_.lastPurchase = {movement[STKMOV.StkMCMNUCo], movement[STKMOV.StkMCUSUCo]};
            now_.lastPurchaseDate = movement[STKMOV.StkMFech];
        }
        // While stock stays at or below zero after running out, no value builds up that would
        // distort the next average.
        if (restarting_ && now_.stock.quantity <= 0) {
            value_ = {};
        } else {
            value_.national += unitCost.national * quantity;
            value_.dollars += unitCost.dollars * quantity;
        }
        updateAverage();
        dropNegativeAverage();
    }

    const StockValuation& result() const { return now_; }

private:
    // Two units worth 10 less a sale of three leave a value of -5 and start a restart. An entry of
    // four at 8 then brings the stock to 3: the average becomes 8, not 27 / 3, and the value is
    // reset to 24.
    void updateAverage() {
        const Decimal quantity = now_.stock.quantity;
        if (quantity > 0 && !restarting_ && !value_.isNegative()) {
            now_.average = {value_.national / quantity, value_.dollars / quantity};
            return;
        }
        now_.average = now_.lastPurchase;
        restarting_ = value_.isNegative() || quantity <= 0;
        if (!value_.isNegative())
            value_ = now_.average * std::max(quantity, Decimal(0));
    }

    void dropNegativeAverage() {
        if (now_.average.isNegative())
            now_.average = {};
    }

    StockValuation now_;
    PesosAndDollars value_;
    /// The stock or its value has run out, and the average will start again from the last purchase.
    bool restarting_ = false;
};

} // namespace

StockValuation replayAverageCost(db::Database& db, qint64 product, QDate day) {
    // The day after is passed because the search is strict: an inventory taken on the day itself
    // counts, and its own day's movements are then skipped.
    const QDate inventory = lastInventoryBefore(db, day.addDays(1));
    db::Query movements = db.from(STKMOV).where(STKMOV.Cod_prod == product && STKMOV.StkmOrden <= endOf(day));
    if (!inventory.isNull())
        movements.where(STKMOV.StkmOrden >= endOf(inventory));

    Replay replay(db.findOrBlank(INVFIS, allDepots, inventory, product));
    for (const db::Row& movement : movements.orderBy(STKMOV.StkmOrden).orderByKey().all())
        replay.apply(movement);
    return replay.result();
}

} // namespace costs
