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
    if (units <= 0 || price <= 0)
        return UnitPrice{};
    return UnitPrice{price / units, (*listed)[LISTA.Cod_moneda]};
}

UnitPrice findOrAsk(Books& books, MissingPrice wanted) {
    const int associated = prices::associatedList(books.context, wanted.list);
    for (const int list : {wanted.list, associated}) {
        const auto price = priceInList(books.context, list, wanted.product, wanted.date);
        if (price && price->amount > 0)
            return *price;
        wanted.listed = wanted.listed || price.has_value();
    }
    return books.askPrice(wanted);
}

} // namespace

Decimal priceOnDate(Books& books, int list, qint64 product, int currency, QDate date) {
    if (product == 0 || !books.product(product).exists)
        return 0;
    const UnitPrice price = findOrAsk(books, {list, product, date, currency});
    return books.convert(price.amount, price.currency, currency, date, prices::sameDayOfficial);
}

} // namespace noctar
