#include "shop/prices/line_value.hpp"

#include "ground/db/row.hpp"
#include "schema/sales.hpp"
#include "shop/prices/vat.hpp"

namespace prices {

Decimal LineValue::listedUnitAmount() const {
    return roundedForPrices(withVat(price, taxRate()));
}

Decimal LineValue::unitNet() const {
    return price * (1 - bonus / 100) * (1 - discount / 100) * (1 + surcharge / 100);
}

Decimal LineValue::unitAmount() const {
    return roundedForPrices(withVat(unitNet(), taxRate()));
}

Decimal chargedWithVat(Decimal net, Decimal vatRate, Decimal quantity) {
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
