/*
 * Prices a quantity under a product's promotion. The first row by key in force on the day is
 * chosen, then its weekday and hours are tested, then the total for the whole quantity is worked
 * out, converted and divided back to one unit. A step that yields nothing ends in a unit price of
 * 0, which `applies` reads as no promotion.
 */
#include "pos/sale/pricing/promotional_price.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "schema/prices.hpp"
#include "schema/promotions.hpp"

#include <array>

namespace pos {
namespace {

const QString giftsOnly = QStringLiteral("X");
const QString ticked = QStringLiteral("X");

/// What the customer pays for the whole quantity; 0 when the promotion does not price it.
Decimal totalFor(const db::Row& promotion, Decimal quantity) {
    // With a base of 10 for 100, a floor of 5 and 8 off for each unit short of the base, 7 units
    // cost 100 - 3 * 8 = 76. Below the floor, the floor total is the cost of one unit less than
    // the floor: at 50, with 12 a unit, 4 units cost 50 and 3 cost 38.
    const Decimal baseTotal = promotion[KPRX.kPrxPrecio];
    const Decimal floorTotal = promotion[KPRX.kPrxPisoVa];
    const Decimal aboveBase = quantity - promotion[KPRX.kPrxPrev];
    const Decimal aboveFloor = quantity - promotion[KPRX.kPrxPisoCa];

    if (baseTotal.isZero() || (aboveFloor < 0 && floorTotal.isZero()))
        return 0;
    if (aboveBase >= 0)
        return baseTotal + promotion[KPRX.kPrxxMas] * aboveBase;
    if (aboveFloor >= 0)
        return baseTotal + promotion[KPRX.kPrxxMenos] * aboveBase;
    return floorTotal + promotion[KPRX.kPrxUndMen] * (aboveFloor + 1);
}

/// The first by key is the one that counts, even when its hours or weekdays rule it out.
db::Query pricingPromotions(Context& context, const db::Condition& ofProduct, QDate day) {
    return context.db.from(KPRX)
        .where(ofProduct && KPRX.kPrxTipo != giftsOnly)
        .where(KPRX.kPrxInicio <= day && KPRX.kPrxFinal >= day);
}

} // namespace

db::Computed<qint64> promotedProductOf(Context& context, QDate day) {
    // Each row matched carries the same product, so one row in no set order is enough.
    return db::valueOf(pricingPromotions(context, KPRX.kPrxProd == PRODPR.Cod_prod, day).limit(1), KPRX.kPrxProd);
}

bool isOnAt(const db::Row& promotion, const QDateTime& moment) {
    static constexpr std::array fromMonday{&KPRX.kPrxLunes,  &KPRX.kPrxMartes, &KPRX.kPrxMierco, &KPRX.kPrxJueves,
                                           &KPRX.kPrxVierne, &KPRX.kPrxSabado, &KPRX.kPrxDoming};
    if (promotion[*fromMonday.at(moment.date().dayOfWeek() - 1)] != ticked)
        return false;

    // Hours with the minutes as hundredths: 14:30 becomes 14.30, not 14.5.
    const Decimal time = moment.time().hour() + Decimal::scaled(moment.time().minute(), 2);
    const Decimal from = promotion[KPRX.kPrxDesde];
    const Decimal until = promotion[KPRX.kPrxHasta];
    // Both ends count. A range that starts later than it ends runs over midnight: 22 to 2 holds
    // 23.15 and 1.30.
    return from <= until ? from <= time && time <= until : from <= time || time <= until;
}

PromotionalPrice promotionalPriceOf(Context& context, qint64 product, int currency, Decimal quantity,
                                    const QDateTime& moment) {
    const auto promotion = pricingPromotions(context, KPRX.kPrxProd == product, moment.date()).orderByKey().first();
    if (!promotion)
        return {quantity, 0};
    if (quantity.isZero())
        quantity = (*promotion)[KPRX.kPrxPrev];

    // The base quantity may itself be 0, so this test also keeps the division below from dividing
    // by 0.
    const Decimal total = quantity > 0 && isOnAt(*promotion, moment) ? totalFor(*promotion, quantity) : 0;
    if (total <= 0)
        return {quantity, 0};
    return {quantity,
            roundedForPrices(convertedToday(context, total, (*promotion)[KPRX.kPrxMoneda], currency) / quantity)};
}

PromotionalPrice promotionalPriceOf(Context& context, qint64 product, int currency, Decimal quantity) {
    return promotionalPriceOf(context, product, currency, quantity, context.clock.now());
}

} // namespace pos
