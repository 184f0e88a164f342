/*
 * A sale line's unit figures start from its net price: percentages apply first, VAT goes on next
 * and rounding comes last, and the header's amounts by quantity build on the result.
 */
#include "shop/prices/line_value.hpp"

#include "ground/db/row.hpp"
#include "schema/sales.hpp"
#include "shop/prices/vat.hpp"

namespace prices {

Decimal LineValue::listedUnitAmount() const {
    return roundedForPrices(withVat(price, taxRate()));
}

// 200 at 10, 5 and 2 percent gives a bonus of 20, a discount of 9 (on 180) and a surcharge of 3,42
// (on 171), which leaves 174,42.
Adjustments adjustmentsOf(Decimal amount, Decimal bonus, Decimal discount, Decimal surcharge) {
    Adjustments adjustments{.bonus = amount * bonus / 100};
    adjustments.discount = (amount - adjustments.bonus) * discount / 100;
    adjustments.surcharge = (amount - adjustments.bonus - adjustments.discount) * surcharge / 100;
    return adjustments;
}

Decimal LineValue::unitNet() const {
    return adjustmentsOf(price).appliedTo(price);
}

Decimal LineValue::unitAmount() const {
    return roundedForPrices(withVat(unitNet(), taxRate()));
}

Decimal chargedWithVat(Decimal net, Decimal vatRate, Decimal quantity) {
    // Bonus, discount and surcharge stay unset, so the rounded net itself bears the VAT.
    return LineValue{.price = roundedForNetPrices(net), .quantity = quantity, .vatRate = vatRate}.amount();
}

LineValue lineValueOf(const db::Row& line) {
    return {.price = line[KVENTA1.kvenprecio],
            .quantity = line[KVENTA1.kvencantid],
            .vatRate = line[KVENTA1.kPor_iva],
            .bonus = line[KVENTA1.kvenbonili],
            .discount = line[KVENTA1.kvendtolin],
            .surcharge = line[KVENTA1.kvenreclin]};
}

} // namespace prices
