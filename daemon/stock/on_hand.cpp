#include "daemon/stock/on_hand.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/stock.hpp"

#include <algorithm>

namespace noctar {
namespace {

const QDate startOfRecords(1990, 1, 1);

constexpr int confirmedCount = 2;
const std::vector<int> validDepotCounts{confirmedCount, 4, 6};

/// What a depot held at the close of a date.
struct Count {
    QDate date;
    costs::OnHand stock;
};

costs::OnHand countedIn(const std::optional<db::Row>& count) {
    return count ? costs::OnHand{(*count)[INVFIS.InvFCant], (*count)[INVFIS.InvFBlts]} : costs::OnHand{};
}

/// A depot's count in a general inventory. Without a confirmed one it held nothing.
Count inventoryCount(db::Database& db, qint64 product, int depot, QDate inventory) {
    return {inventory,
            countedIn(db.from(INVFIS).key(depot, inventory, product).where(INVFIS.InvFStat == confirmedCount).first())};
}

/// A depot's own latest count, for when there is no general inventory.
Count latestDepotCount(db::Database& db, qint64 product, int depot, QDate day) {
    const auto count = db.from(INVFIS)
                           .where(INVFIS.Cod_prod == product && INVFIS.Cod_deposi == depot && INVFIS.InvFFch <= day)
                           .where(db::in(INVFIS.InvFStat, validDepotCounts))
                           .orderBy(db::descending(INVFIS.InvFFch))
                           .first();
    return {count ? (*count)[INVFIS.InvFFch] : startOfRecords, countedIn(count)};
}

costs::OnHand movedSince(db::Database& db, qint64 product, int depot, QDate counted, QDate day) {
    const auto quantity = db::sum(STKMOV.StkMLogCan);
    const auto packages = db::sum(STKMOV.StkMBltCan);
    const auto sums = db.from(STKMOV)
                          .where(STKMOV.Cod_prod == product && STKMOV.Cod_deposi == depot)
                          .where(STKMOV.StkMFech > counted && STKMOV.StkMFech <= day)
                          .select(quantity, packages)
                          .first();
    return sums ? costs::OnHand{(*sums)[quantity], (*sums)[packages]} : costs::OnHand{};
}

/// A single depot is taken at its word, whether it is on record or not.
std::vector<int> depotsIn(db::Database& db, DepotRange range) {
    const int first = std::max(range.first, 1);
    if (first == range.last)
        return {first};
    return db.from(DEPOSI).where(db::between(DEPOSI.Cod_deposi, first, range.last)).values(DEPOSI.Cod_deposi);
}

} // namespace

costs::OnHand stockOnHand(BatchMemory& memory, qint64 product, QDate day, DepotRange depots) {
    Context& context = memory.context;
    if (!memory.product(product).exists)
        return {};

    // An inventory of the day itself serves only when there is no earlier one.
    QDate inventory = costs::lastInventoryBefore(context.db, day);
    if (inventory.isNull())
        inventory = costs::lastInventoryBefore(context.db, day.addDays(1));
    if (inventory.isNull())
        context.person.showStatus(text::number(product, 15) + ' ' + memory.product(product).description);

    costs::OnHand total;
    for (const int depot : depotsIn(context.db, depots)) {
        const Count count = inventory.isNull() ? latestDepotCount(context.db, product, depot, day)
                                               : inventoryCount(context.db, product, depot, inventory);
        const costs::OnHand moved = movedSince(context.db, product, depot, count.date, day);
        total.quantity += count.stock.quantity + moved.quantity;
        total.packages += count.stock.packages + moved.packages;
    }
    return total;
}

} // namespace noctar
