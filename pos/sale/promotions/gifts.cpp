#include "pos/sale/promotions/gifts.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "schema/prices.hpp"
#include "schema/promotions.hpp"
#include "shop/prices/vat.hpp"

namespace pos {
namespace {

/// The VAT rate of a gift in the list of the line that earned it, as selling it there would give it.
db::Computed<Decimal> giftRate(Context& context, QDate day) {
    return prices::vatRateOf(context, PRODPR.Pcod_iva, day);
}

/// Each promotable line of the document, once with every gift row that is in force for its product on that day, and
/// the gift's own entry in the line's list where it has one.
std::vector<db::Row> offersFor(Context& context, const DocumentKey& document, int currency, QDate day) {
    return linesQuery(context, document)
        .join(KPRX, KPRX.kPrxProd == KVENTA1.Cod_prod)
        .join(KPRX1,
              KPRX1.kPrxProd == KPRX.kPrxProd && KPRX1.kPrxTipo == KPRX.kPrxTipo && KPRX1.kPrxInicio == KPRX.kPrxInicio)
        .leftJoin(PRODPR, PRODPR.Cod_lista == KVENTA1.kvenlista && PRODPR.Cod_prod == KPRX1.kPrxMatP)
        .with(PRODPR.Cod_prod, giftRate(context, day))
        .where(db::in(KVENTA1.kvenflag, {LineKind::Sale, LineKind::Referenced}) && KVENTA1.kPrxFlag != "N")
        .where(KPRX.kPrxMoneda == currency && KPRX.kPrxInicio <= day && KPRX.kPrxFinal >= day)
        .orderBy(KVENTA1.kvennrolin, KPRX.kPrxTipo, KPRX.kPrxInicio, KPRX1.kPrxMatP, KPRX1.kPrxMPRpis)
        .all();
}

Decimal giftQuantity(const db::Row& offer) {
    const Decimal sold = offer[KVENTA1.kvencantid];
    const Decimal batch = offer[KPRX1.kPrxMPRef];
    if (batch <= 0 || sold < batch || sold < offer[KPRX1.kPrxMPRpis] || sold > offer[KPRX1.kPrxMPRTop])
        return 0;
    return offer[KPRX1.kPrxMPCant] * (sold / batch).truncated();
}

/// A gift bears its own product's VAT, and that of the line that earned it where the list does not hold it.
SaleLine giftLine(Context& context, const db::Row& offer, Decimal quantity, QDate day) {
    const SaleLine earner = saleLineFrom(offer);
    const bool listed = offer[PRODPR.Cod_prod] != 0;
    return {.kind = LineKind::Gift,
            .product = offer[KPRX1.kPrxMatP],
            .quantity = quantity,
            .currency = earner.currency,
            .vatRate = listed ? offer[giftRate(context, day)] : earner.vatRate,
            .profile = cashProfile,
            .promotable = earner.promotable,
            .priceList = earner.priceList,
            .source = earner.source,
            .service = earner.service,
            .reference = earner.reference};
}

} // namespace

void addGiftLines(Context& context, OpenDocument& document, int currency, const QDateTime& moment) {
    SaleLines gifts;
    for (const db::Row& offer : offersFor(context, document.key, currency, moment.date())) {
        const Decimal quantity = giftQuantity(offer);
        if (quantity > 0 && KVENTA1.kvencantid.holds(quantity) && isOnAt(offer, moment))
            gifts.push_back(giftLine(context, offer, quantity, moment.date()));
    }
    if (gifts.empty())
        return;

    const OpenDocument before = document;
    context.db.transact([&] {
        document = before;
        for (const SaleLine& gift : gifts)
            std::ignore = appendLine(context, document, gift); // a full document is sold without its gifts
    });
}

} // namespace pos
