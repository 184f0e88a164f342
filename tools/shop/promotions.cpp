#include "tools/shop/promotions.hpp"

#include "schema/money.hpp"

namespace seed {

PromotionBuilder& PromotionBuilder::offers(int quantity, Amount total, Amount eachMore) {
    return set(
        {{KPRX.kPrxPrev, quantity}, {KPRX.kPrxPisoCa, quantity}, {KPRX.kPrxPrecio, total}, {KPRX.kPrxxMas, eachMore}});
}

PromotionBuilder Promotions::promotion(qint64 product, const QString& type) const {
    std::vector<db::Assignment> values{{KPRX.kPrxProd, product},
                                       {KPRX.kPrxTipo, type},
                                       {KPRX.kPrxInicio, today()},
                                       {KPRX.kPrxFinal, today().addYears(1)},
                                       {KPRX.kPrxMoneda, nationalCurrency},
                                       {KPRX.kPrxHasta, 23.59_dec}};
    for (const db::Text* weekday : {&KPRX.kPrxDoming, &KPRX.kPrxLunes, &KPRX.kPrxMartes, &KPRX.kPrxMierco,
                                    &KPRX.kPrxJueves, &KPRX.kPrxVierne, &KPRX.kPrxSabado})
        values.emplace_back(*weekday, "X");
    return {context(), obtain(db(), KPRX, values)};
}

} // namespace seed
