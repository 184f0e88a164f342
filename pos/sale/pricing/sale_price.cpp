/*
 * Finds the price a product is sold at. `listPrice` takes it from one list and its associated
 * list, or from the general lists, and brings a third currency to national. `salePrice` then puts
 * a promotion's price over it, and turns to the cashier when nothing above 0 is left and a zero
 * price is not accepted. Prices are held without VAT, so a promotion's or a typed price has its
 * VAT taken out first. A list's row may come already read with the product, and then that list is
 * not queried again.
 */
#include "pos/sale/pricing/sale_price.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "pos/till/options.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/prices/currency.hpp"
#include "shop/prices/list_price.hpp"
#include "shop/prices/vat.hpp"

namespace pos {
namespace {

constexpr int lastGeneralList = 5;

/// With the rate in force of each price's VAT code: the price is read at every scan, and its rate in the same
/// statement saves the cashier a round trip to the server.
db::Computed<Decimal> rateOf(Context& context) {
    return prices::vatRateOf(context, PRODPR.Pcod_iva, context.clock.today());
}

/// Read with the price for the same reason: most products have no promotion, and the scan of one then waits for no
/// read of it.
db::Computed<qint64> promotedOf(Context& context) {
    return promotedProductOf(context, context.clock.today());
}

// The condition on `Upre_venta` also guards `priceOf`, which divides by it. The inner join drops a
// row whose list is missing from `LISTA`.
db::Query usableRowsOf(Context& context, qint64 product) {
    return context.db.from(PRODPR)
        .join(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .select(PRODPR.Cod_lista, PRODPR.Precio_vig, PRODPR.Upre_venta, PRODPR.PromAble, LISTA.Cod_moneda,
                rateOf(context), promotedOf(context))
        .where(PRODPR.Cod_prod == product && PRODPR.Upre_venta > 0);
}

// `rateOf` and `promotedOf` are built again here to find their columns, so a statement that feeds
// this has to select both.
Price priceOf(Context& context, const db::Row& row) {
    // A `Precio_vig` of 120 with an `Upre_venta` of 12 gives 10 a unit.
    return {.net = row[PRODPR.Precio_vig] / row[PRODPR.Upre_venta],
            .currency = row[LISTA.Cod_moneda],
            .vatRate = row[rateOf(context)],
            .promotable = row[PRODPR.PromAble],
            .list = row[PRODPR.Cod_lista],
            .promoted = row[promotedOf(context)] != 0};
}

std::optional<Price> inList(Context& context, qint64 product, int list) {
    const auto row = usableRowsOf(context, product).where(PRODPR.Cod_lista == list).first();
    return row ? std::optional(priceOf(context, *row)) : std::nullopt;
}

std::optional<Price> inListOrAssociated(Context& context, qint64 product, int list,
                                        const std::optional<ReadWithProduct>& read) {
    // A `read` whose price is empty already says that the list has no usable row, so only an
    // absent `read` costs a query.
    const std::optional<Price> own = read ? read->price : inList(context, product, list);
    if (own && (!own->net.isZero() || TillOptions(context.settings).acceptsZeroPrice()))
        return own;

    const int otherList = prices::associatedList(context, list);
    const auto associated = otherList == 0 ? std::nullopt : inList(context, product, otherList);
    // Over an own row at 0, only an associated price above 0 is preferred; with no own row, an
    // associated one at 0 is taken too.
    return associated && (!own || associated->net > 0) ? associated : own;
}

std::optional<Price> inGeneralLists(Context& context, qint64 product) {
    const auto rows = usableRowsOf(context, product)
                          .where(db::between(PRODPR.Cod_lista, 1, lastGeneralList))
                          .where(LISTA.ListaTipo == PriceListKind::Sale)
                          .orderBy(PRODPR.Cod_lista)
                          .all();
    // Rows come in list order: with list 1 at 0 and list 3 at 50, list 3 gives the price.
    for (const db::Row& row : rows) {
        if (row[PRODPR.Precio_vig] > 0)
            return priceOf(context, row);
    }
    if (rows.empty())
        return std::nullopt;

    // No row has a price above 0, yet the lists do hold the product. Giving back a price of 0
    // rather than nothing lets `salePrice` ask the cashier for one instead of refusing with
    // `NotInSaleList`.
    Price unpriced = priceOf(context, rows.back());
    unpriced.currency = nationalCurrency;
    unpriced.promotable = false;
    return unpriced;
}

} // namespace

QString refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::NoProduct: return "No existe el producto";
    case Refusal::NoPrice: return "Producto no tiene precio";
    case Refusal::NotInSaleList: return "Producto no se encuentra en lista de ventas";
    case Refusal::NoReference: return "No se especificó referencia de cobro";
    case Refusal::OutOfDate: return "Recibo fuera de fecha";
    case Refusal::OrderAlreadyTaken: return "La orden de cobro ya fue levantada";
    case Refusal::OrderNotOfToday: return "La orden de cobro debe ser del día de hoy";
    case Refusal::NoSuchOrder: return "No existe la orden de cobro indicada";
    case Refusal::OrderOfAnotherCustomer: return "La orden de cobro debe corresponder al socio en el puesto";
    case Refusal::NationalCurrencyOnly: return "Sólo está habilitada la venta en moneda nacional.";
    case Refusal::OrderNoLongerWaiting: return "La orden ya fue levantada en otra caja";
    case Refusal::OrderTooLong: return "La orden tiene más líneas de las que caben en esta venta";
    case Refusal::AmountTooLarge:
        return "El importe de la línea, o el total de la venta con ella, pasa del máximo que se puede registrar";
    }
    return {};
}

// The tests on the list and on `Upre_venta` stand in the join, since in a `where` they would drop
// the products without a row. `LISTA.Cod_lista` is read so that `readWithProduct` can tell whether
// a row was found.
db::Query withPriceIn(Context& context, db::Query products, int list) {
    // As usableRowsOf reads it, but a product without such a row is still found.
    return products
        .leftJoin(PRODPR, PRODPR.Cod_prod == PRODUC.Cod_prod && PRODPR.Cod_lista == list && PRODPR.Upre_venta > 0)
        .leftJoin(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .with(PRODPR.Cod_lista, PRODPR.Precio_vig, PRODPR.Upre_venta, PRODPR.PromAble, LISTA.Cod_lista,
              LISTA.Cod_moneda, rateOf(context), promotedOf(context));
}

ReadWithProduct readWithProduct(Context& context, const db::Row& product, int list) {
    // A missing row reads as list 0, which is never the one asked for.
    if (list == 0 || product[LISTA.Cod_lista] != list)
        return {};
    return {priceOf(context, product)};
}

std::optional<Price> listPrice(Context& context, qint64 product, int list, const std::optional<ReadWithProduct>& read) {
    auto price = list == 0 ? inGeneralLists(context, product) : inListOrAssociated(context, product, list, read);
    if (price && price->currency > dollarCurrency) {
        const Decimal converted = prices::convertCurrency(context, price->net, price->currency, nationalCurrency,
                                                          context.clock.today(), prices::sameDayOfficial);
        // A price above 0 that converts to 0 had no rate. The flag keeps `salePrice` from selling
        // it as a true zero price.
        price->lacksRate = price->net > 0 && converted.isZero();
        price->net = converted;
        price->currency = nationalCurrency;
    }
    return price;
}

OrRefusal<Price> salePrice(Context& context, qint64 product, const QString& description, int list,
                           const AskPrice& askPrice, const std::optional<ReadWithProduct>& read) {
    const std::optional<Price> listed = listPrice(context, product, list, read);
    if (!listed)
        return Refusal::NotInSaleList;

    Price price = *listed;
    if (price.currency == 0) // a line in no currency would count towards no amount to pay
        price.currency = nationalCurrency;
    if (price.promotable && price.promoted) {
        // A quantity of 1 is priced, so with a base quantity of 10 it is the promotion's terms
        // below the base that count.
        if (const PromotionalPrice promotion = promotionalPriceOf(context, product, price.currency, 1);
            promotion.applies())
            price.net = prices::withoutVat(promotion.unitPrice, price.vatRate);
    }
    if (price.net > 0 || (TillOptions(context.settings).acceptsZeroPrice() && !price.lacksRate))
        return price;

    const std::optional<Decimal> typed = askPrice(description, nationalCurrency);
    if (!typed)
        return Refusal::NoPrice;
    price.net = prices::withoutVat(*typed, price.vatRate);
    price.currency = nationalCurrency;
    return price;
}

} // namespace pos
