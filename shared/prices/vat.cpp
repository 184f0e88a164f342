/*
 * Looks up VAT rates by code and date in the dated rows of IVAHIS, and sorts the codes of IVAS
 * into classes. Every lookup goes through inForce, which picks the row; prices take its IvaPor and
 * the ledger its IvaPct2.
 */
#include "shared/prices/vat.hpp"

#include "schema/money.hpp"
#include "shared/db/database.hpp"

namespace prices {
namespace {

// A row holds until a newer one starts: with rows of day 10 and day 20, day 19 finds the first,
// day 20 the second and day 9 none.
std::optional<db::Row> inForce(Context& context, int vatCode, QDate date) {
    return context.db.from(IVAHIS)
        .where(IVAHIS.Cod_iva == vatCode && IVAHIS.IvaFchVig <= date)
        .orderBy(db::descending(IVAHIS.IvaFchVig))
        .first();
}

/// The rate for prices, or nothing when the code has none by then.
std::optional<Decimal> rateInForce(Context& context, int vatCode, QDate date) {
    // Keeps a stored rate of 0 apart from no rate at all, which pcargar relies on.
    const std::optional<db::Row> rates = inForce(context, vatCode, date);
    return rates ? std::optional<Decimal>((*rates)[IVAHIS.IvaPor]) : std::nullopt;
}

} // namespace

Decimal vatRate(Context& context, int vatCode, QDate date) {
    return rateInForce(context, vatCode, date).value_or(0);
}

Decimal ledgerVatRate(Context& context, int vatCode, QDate date) {
    return inForce(context, vatCode, date).value_or(db::Row(IVAHIS))[IVAHIS.IvaPct2];
}

VatClasses pcargar(Context& context, QDate date) {
    VatClasses classes;
    // Codes come in ascending order, so when two descriptions begin alike, the higher code with a
    // rate wins.
    for (const db::Row& row : context.db.from(IVAS).orderBy(IVAS.Cod_iva).all()) {
        // A code without a rate by then stands for none of the classes.
        const std::optional<Decimal> rate = rateInForce(context, row[IVAS.Cod_iva], date);
        if (!rate)
            continue;
        const QString description = row[IVAS.Des_res_iv];
        const VatClass inForce{row[IVAS.Cod_iva], *rate};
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
