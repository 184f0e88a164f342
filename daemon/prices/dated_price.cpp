/*
 * Finds a unit price by trying the wanted list, then its associated list, and at last asking
 * through the batch's memory; the answer is then converted to the caller's currency.
 */
#include "daemon/prices/dated_price.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"
#include "shop/prices/list_price.hpp"

namespace noctar {
namespace {

/// Empty when that is no sales list holding the product.
std::optional<UnitPrice> priceInList(Context& context, int list, qint64 product, QDate date) {
    const auto listed = context.db.from(PRODPR)
                            .key(list, product)
                            .join(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
                            .where(LISTA.ListaTipo == PriceListKind::Sale)
                            .select(PRODPR.Upre_venta, LISTA.Cod_moneda)
                            .first();
    if (!listed)
        return {};
    const Decimal units = (*listed)[PRODPR.Upre_venta];
    const Decimal price = prices::listPriceOn(context, list, product, date).value_or(0);
    // Listed without a usable price is a zero price, not an empty one: findOrAsk tells the two
    // apart.
    if (units <= 0 || price <= 0)
        return UnitPrice{};
    // The list price covers Upre_venta units: 120 for 12 units gives 10 each.
    return UnitPrice{price / units, (*listed)[LISTA.Cod_moneda]};
}

UnitPrice findOrAsk(BatchMemory& memory, MissingPrice wanted) {
    const int associated = prices::associatedList(memory.context, wanted.list);
    for (const int list : {wanted.list, associated}) {
        const auto price = priceInList(memory.context, list, wanted.product, wanted.date);
        if (price && price->amount > 0)
            return *price;
        // Lets the request say that one of the lists holds the product, though without a price.
        wanted.listed = wanted.listed || price.has_value();
    }
    return memory.askPrice(wanted);
}

} // namespace

Decimal priceOnDate(BatchMemory& memory, int list, qint64 product, int currency, QDate date) {
    // Stops before findOrAsk, so that no price is asked for a product that does not exist.
    if (product == 0 || !memory.product(product).exists)
        return 0;
    const UnitPrice price = findOrAsk(memory, {list, product, date, currency});
    return memory.convert(price.amount, price.currency, currency, date, prices::sameDayOfficial);
}

} // namespace noctar
