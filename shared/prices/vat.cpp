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

VatClasses pcargar(Context& context, QDate date) {
    VatClasses classes;
    for (const db::Row& row : context.db.from(IVAS)
                                  .join(IVAHIS, IVAHIS.Cod_iva == IVAS.Cod_iva)
                                  .where(IVAHIS.IvaFchVig <= date)
                                  .orderBy(IVAS.Cod_iva, IVAHIS.IvaFchVig)
                                  .all()) {
        const QString description = row[IVAS.Des_res_iv];
        const VatClass inForce{row[IVAS.Cod_iva], row[IVAHIS.IvaPor]};
        if (description.startsWith(u"BASIC"))
            classes.basic = inForce;
        else if (description.startsWith(u"MINIM"))
            classes.minimum = inForce;
        else if (description.startsWith(u"EXENT"))
            classes.exempt = inForce;
    }
    return classes;
}

Decimal pcalciva(Context& context, Decimal entered, int vatCode, QDate date) {
    return withoutVat(-entered, vatRate(context, vatCode, date));
}

} // namespace prices
