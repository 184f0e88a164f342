#include "shared/prices/vat.hpp"

#include "schema/money.hpp"
#include "shared/db/database.hpp"

namespace prices {
namespace {

Decimal inForce(Context& context, int vatCode, QDate date, const db::Number& percentage) {
    return context.db.from(IVAHIS)
        .where(IVAHIS.Cod_iva == vatCode && IVAHIS.IvaFchVig <= date)
        .orderBy(db::descending(IVAHIS.IvaFchVig))
        .value(percentage);
}

} // namespace

Decimal vatRate(Context& context, int vatCode, QDate date) {
    return inForce(context, vatCode, date, IVAHIS.IvaPor);
}

Decimal ledgerVatRate(Context& context, int vatCode, QDate date) {
    return inForce(context, vatCode, date, IVAHIS.IvaPct2);
}

Decimal pcalciva(Context& context, Decimal entered, int vatCode, QDate date) {
    return withoutVat(-entered, vatRate(context, vatCode, date));
}

} // namespace prices
