/*
 * Seeds the offers on single products and the prize promotions. Both find products by name in the
 * catalogue, so addCatalogue() must have run before.
 */
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

// The name must match Des_prod exactly, accents and size included, and a row must be found: its
// value is taken without a test.
db::Row productNamed(const seed::Shop& shop, const QString& name) {
    return shop.db().from(PRODUC).where(PRODUC.Des_prod == name).first().value();
}

void addOffers(const seed::Shop& shop) {
    const auto code = [&](const QString& name) { return productNamed(shop, name)[PRODUC.Cod_prod]; };
    // In these three offers the last figure is the price of one unit: 3 for 99 makes 33 each, and
    // 2 for 270 makes 135.
    shop.promotion(code("YERBA SERRANÍA 1KG")).offers(1, 179, 179);
    shop.promotion(code("ALFAJOR DE CHOCOLATE DOÑA CLARA 60G")).offers(3, 99, 33);
    shop.promotion(code("CERVEZA RUBIA LOS CEIBOS 1L")).offers(2, 270, 135).hours(18, "21.30");
    shop.promotion(code("TERMO DE ACERO EL FOGÓN 1L"), "X").gives(1, code("YERBA EL TERO 500G"), 1);
}

/// Each wants a good purchase of household goods, so that an everyday sale prints nothing more than its ticket.
void addPrizes(const seed::Shop& shop) {
    // The family is read from a product known to belong to it, so no family number is fixed here.
    const QString household = QString::number(productNamed(shop, "TERMO DE ACERO EL FOGÓN 1L")[PRODUC.Cod_famili]);
    shop.prizePromotion(1, PrizeKind::Coupons, "VIAJE A LAS TERMAS")
        .set(PROPOS.PromFmt, "TERMAS")
        .only(PROPOS.PromFami, household)
        .from(1200, 1000);
    shop.prizePromotion(2, PrizeKind::Direct, "PREMIO MATERO")
        .set(PROPOS.PromFmt, "MATERO")
        .only(PROPOS.PromFami, household)
        .from(1200)
        .chance("0.50")
        .prize("MATERA DE CUERO", 5)
        .prize("MATE DE CALABAZA", 40);
    // Has no family and no minimum purchase, unlike the two above, and is stored switched off. The
    // 2000 in PromLiMax repeats the limit in the prize's name.
    shop.prizePromotion(3, PrizeKind::Amount, "COMPRA GRATIS DEL SÁBADO")
        .only(PROPOS.PromDias, "7")
        .chance("0.01")
        .prize("VALE DE HASTA $ 2.000", 20, {{PREPOS.PromLiMax, Decimal(2000)}})
        .set(PROPOS.PromActiva, PromotionSwitch::Off);
}

} // namespace

void addPromotions(const seed::Shop& shop) {
    addOffers(shop);
    addPrizes(shop);
}

} // namespace demo
