/*
 * Writes two kinds of promotion: prices and gifts tied to a product, and prize draws. Promotions
 * finds or makes the main row with defaults that let it run at once, and the builder then narrows
 * it or adds child rows. Those children copy their key from the main row, so they belong to the
 * promotion as it stands at the call.
 */
#include "tools/shop/promotions.hpp"

#include "schema/money.hpp"
#include "tools/shop/company.hpp"

namespace seed {

PromotionBuilder& PromotionBuilder::offers(int quantity, Amount total, Amount eachMore) {
    // The quantity is stored twice, so that both columns hold the same threshold: offers(3, 100,
    // 30) writes 3, 3, 100 and 30.
    return set(
        {{KPRX.kPrxPrev, quantity}, {KPRX.kPrxPisoCa, quantity}, {KPRX.kPrxPrecio, total}, {KPRX.kPrxxMas, eachMore}});
}

PromotionBuilder& PromotionBuilder::gives(Amount quantity, qint64 gift, Amount batch, int least, int most) {
    put(db(), KPRX1,
        {{KPRX1.kPrxProd, row()[KPRX.kPrxProd]},
         {KPRX1.kPrxTipo, row()[KPRX.kPrxTipo]},
         {KPRX1.kPrxInicio, row()[KPRX.kPrxInicio]},
         {KPRX1.kPrxMatP, gift},
         {KPRX1.kPrxMPRpis, least},
         {KPRX1.kPrxMPRTop, most},
         {KPRX1.kPrxMPRef, batch},
         {KPRX1.kPrxMPCant, quantity}});
    return *this;
}

PrizePromotionBuilder& PrizePromotionBuilder::only(const db::Text& range, const QString& values) {
    // The values get a row of their own and the promotion's column holds only its code. The code
    // comes from the number of rows so far: R1 in an empty table, then R2.
    const QString code = "R" + QString::number(db().from(RANGOS).count() + 1);
    put(db(), RANGOS, {{RANGOS.RangCod, code}, {RANGOS.RangValor, values}});
    return set(range, code);
}

PrizePromotionBuilder& PrizePromotionBuilder::prize(const QString& name, int stock, std::vector<db::Assignment> more) {
    const int promotion = row()[PROPOS.PromNro];
    more.insert(more.end(), {{PREPOS.PromNro, promotion},
                             {PREPOS.PromLin, db().from(PREPOS).key(promotion).count() + 1},
                             {PREPOS.PromLiDes, name},
                             {PREPOS.PromLiTot, stock}});
    put(db(), PREPOS, more);
    return *this;
}

PromotionBuilder Promotions::promotion(qint64 product, const QString& type) const {
    std::vector<db::Assignment> values{{KPRX.kPrxProd, product},
                                       {KPRX.kPrxTipo, type},
                                       {KPRX.kPrxInicio, today()},
                                       {KPRX.kPrxFinal, today().addYears(1)},
                                       {KPRX.kPrxMoneda, nationalCurrency},
                                       {KPRX.kPrxHasta, 23.59_dec}};
    // The columns are listed by pointer because an initializer list cannot hold references. Each
    // of the seven days is marked.
    for (const db::Text* weekday : {&KPRX.kPrxDoming, &KPRX.kPrxLunes, &KPRX.kPrxMartes, &KPRX.kPrxMierco,
                                    &KPRX.kPrxJueves, &KPRX.kPrxVierne, &KPRX.kPrxSabado})
        values.emplace_back(*weekday, "X");
    return {context(), obtain(db(), KPRX, values)};
}

PrizePromotionBuilder Promotions::prizePromotion(int number, PrizeKind kind, const QString& name) const {
    return {context(), obtain(db(), PROPOS,
                              {{PROPOS.PromNro, number},
                               {PROPOS.SucuCod, mainBranch},
                               {PROPOS.PromDes, name},
                               {PROPOS.PromTipo, kind},
                               {PROPOS.PromActiva, PromotionSwitch::On},
                               {PROPOS.PromFchIni, today()},
                               {PROPOS.PromFchFin, today().addYears(1)},
                               {PROPOS.PromProb, Decimal(1)}})};
}

} // namespace seed
