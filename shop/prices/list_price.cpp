/*
 * Reads a list's dated prices from FECHAP and copies the one in force into the product's PRODPR
 * row, which must exist already, since nothing here adds it.
 */
#include "shop/prices/list_price.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"

namespace prices {

int associatedList(Context& context, int list) {
    return context.db.from(LISTA).key(list).value(LISTA.CodListAso);
}

std::optional<Decimal> listPriceOn(Context& context, int list, qint64 product, QDate date) {
    const auto dated = context.db.from(FECHAP)
                           .key(list, product)
                           .where(FECHAP.Fecha_prec <= date)
                           .orderBy(db::descending(FECHAP.Fecha_prec))
                           .first();
    return dated ? std::optional((*dated)[FECHAP.Precio_lis]) : std::nullopt;
}

void fixCurrentPrice(Context& context, int list, qint64 product) {
    const QDate today = context.clock.today();
    context.db.transact([&] {
        // Held from before the dated prices are read until the write, so that no other change to
        // this row comes in between.
        auto listed = context.db.findForUpdate(PRODPR, list, product);
        const auto price = listPriceOn(context, list, product, today);
        if (!listed || !price)
            return;
        // With prices dated the 1st and the 10th, a run on the 5th stores the first and notes the
        // 10th.
        const QDate nextChange = context.db.from(FECHAP)
                                     .key(list, product)
                                     .where(FECHAP.Fecha_prec > today)
                                     .value(db::min(FECHAP.Fecha_prec));
        context.db.update(listed->set(PRODPR.Precio_vig, *price).set(PRODPR.VigFecha, nextChange));
    });
}

} // namespace prices
