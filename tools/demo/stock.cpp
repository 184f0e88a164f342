/*
 * Gives each depot of the demo shop 120 of each product that has a sale price, at a cost derived
 * from that price. The goods are read once and reused for each depot. The movements gather in the
 * batch's memory, `store` writes them, and the commit comes last, so an exception on the way skips
 * it.
 */
#include "daemon/posting/posting_batch.hpp"
#include "daemon/stock/movement.hpp"
#include "tools/demo/demo.hpp"

#include <set>

namespace demo {

/// One delivery of everything that is stocked to each depot, so that sales have goods to take and a cost to post.
void addOpeningStock(const seed::Shop& shop) {
    constexpr Decimal costShareOfPrice = 0.72_dec;
    constexpr int unitsDelivered = 120;

    const std::vector<db::Row> goods =
        shop.db()
            .from(PRODPR)
            .join(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
            .where(LISTA.ListaTipo == PriceListKind::Sale && PRODPR.Precio_vig > 0 && PRODPR.Upre_venta > 0)
            .orderByKey()
            .all();
    db::Transaction transaction(shop.db());
    noctar::PostingBatch batch(shop.context());
    for (const int depot : shop.db().from(DEPOSI).values(DEPOSI.Cod_deposi)) {
        // A product may be in several sale lists; only its first row, in key order, is delivered.
        // The set's size also numbers the documents 1, 2, 3 and starts again at each depot.
        std::set<qint64> delivered;
        for (const db::Row& listed : goods) {
            if (!delivered.insert(listed[PRODPR.Cod_prod]).second)
                continue;
            // The query keeps `Upre_venta` above zero, so the division is defined. A price of 10
            // for 4 units gives 2.50, and a cost of 1.80.
            const Decimal price = listed[PRODPR.Precio_vig] / listed[PRODPR.Upre_venta];
            noctar::postStockMovement(batch.memory, {.system = systems::purchases,
                                                     .document = {"FCOM", static_cast<int>(delivered.size())},
                                                     .line = 1,
                                                     .date = shop.today().addDays(-1),
                                                     .depot = depot,
                                                     .product = listed[PRODPR.Cod_prod],
                                                     .quantity = unitsDelivered,
                                                     .unitAmount = (price * costShareOfPrice).rounded(2),
                                                     .currency = listed[LISTA.Cod_moneda]});
        }
    }
    batch.store();
    transaction.commit();
}

} // namespace demo
