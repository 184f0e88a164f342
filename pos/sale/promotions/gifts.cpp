#include "pos/sale/promotions/gifts.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "schema/promotions.hpp"

namespace pos {
namespace {

/// Each promotable line of the document, once with every gift row that is in force for its product on that day.
std::vector<db::Row> offersFor(Context& context, const DocumentKey& document, int currency, QDate day) {
    return linesQuery(context, document)
        .join(KPRX, KPRX.kPrxProd == KVENTA1.Cod_prod)
        .join(KPRX1,
              KPRX1.kPrxProd == KPRX.kPrxProd && KPRX1.kPrxTipo == KPRX.kPrxTipo && KPRX1.kPrxInicio == KPRX.kPrxInicio)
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

SaleLine giftLine(const db::Row& offer, Decimal quantity) {
    const SaleLine earner = saleLineFrom(offer);
    return {.kind = LineKind::Gift,
            .product = offer[KPRX1.kPrxMatP],
            .quantity = quantity,
            .currency = earner.currency,
            .vatRate = earner.vatRate,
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
            gifts.push_back(giftLine(offer, quantity));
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
