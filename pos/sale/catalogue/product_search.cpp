/*
 * Finds products by code, barcode and description, and prices those of a list. Both searches build
 * on filtered; findInList adds the price columns that Quoter needs. startLoad must come before the
 * quotes of each load, as it sets their moment and drops the old ones.
 */
#include "pos/sale/catalogue/product_search.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/codes/product_lookup.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/prices/line_value.hpp"
#include "shop/prices/vat.hpp"

namespace pos {
namespace {

db::Query filtered(Context& context, const ProductFilter& filter) {
    db::Query query = context.db.from(PRODUC);
    query.select(PRODUC.Cod_prod, PRODUC.Des_prod, PRODUC.ProdCodAlt).where(PRODUC.Cod_prod >= filter.lowestCode);
    // An unknown barcode falls back to the code of a blank Product, so the search stays narrowed.
    // The lowest code applies as well.
    if (!filter.barcode.isEmpty())
        query.key(productByAlternativeCode(context, filter.barcode).value_or(Product()).code);
    if (!filter.description.isEmpty())
        query.where(db::like(PRODUC.Des_prod, filter.description + '%'));
    return query.orderByKey();
}

} // namespace

std::vector<db::Row> findProducts(Context& context, const ProductFilter& filter, int limit) {
    return filtered(context, filter).limit(limit).all();
}

std::vector<db::Row> findInList(Context& context, int list, const ProductFilter& filter, int limit) {
    return filtered(context, filter)
        .join(PRODPR, PRODPR.Cod_prod == PRODUC.Cod_prod && PRODPR.Cod_lista == list)
        .join(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .with(PRODPR.PromAble, PRODPR.Pcod_iva, PRODPR.Upre_venta, PRODPR.Precio_vig, LISTA.Cod_moneda, LISTA.Des_lista)
        .limit(limit)
        .all();
}

void Quoter::startLoad() {
    // The VAT rates are kept from load to load; only the quotes are dropped.
    moment_ = context_.clock.now();
    quotes_.clear();
}

Quote Quoter::quote(const db::Row& listed) {
    // The key is the product code without its list, so quotes of another list must be cleared
    // first.
    const auto [known, isNew] = quotes_.try_emplace(listed[PRODUC.Cod_prod]);
    if (isNew)
        known->second = workOut(listed);
    return known->second;
}

Quote Quoter::workOut(const db::Row& listed) {
    if (listed[PRODPR.PromAble]) {
        const PromotionalPrice promotion =
            promotionalPriceOf(context_, listed[PRODUC.Cod_prod], listed[LISTA.Cod_moneda], 0, moment_);
        // A promotion of 3 units at 50 each is quoted as quantity 3, total 150.
        if (promotion.applies())
            return {promotion.quantity, promotion.unitPrice * promotion.quantity};
    }
    if (listed[PRODPR.Upre_venta] <= 0)
        return {};
    // Precio_vig covers Upre_venta units: 120 for 12 gives 10 net for one, before VAT. The check
    // above keeps the divisor positive.
    const Decimal net = listed[PRODPR.Precio_vig] / listed[PRODPR.Upre_venta];
    return {.total = prices::chargedWithVat(net, vatRate(listed[PRODPR.Pcod_iva]))};
}

Decimal Quoter::vatRate(int vatCode) {
    const auto [known, isNew] = vatRates_.try_emplace(vatCode);
    if (isNew)
        known->second = prices::vatRate(context_, vatCode, context_.clock.today());
    return known->second;
}

} // namespace pos
