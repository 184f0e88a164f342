/*
 * Finds a code's VAT rate on a date in IVAHIS and takes the VAT out of typed prices with it. The
 * lookups for a single code share one query, while the standard classes come from a join of their
 * own. Where a code has no rate, some functions give 0 and others give nothing, so they are not
 * interchangeable.
 */
#include "shop/prices/vat.hpp"

#include "ground/db/database.hpp"
#include "schema/money.hpp"

#include <optional>
#include <utility>

namespace prices {
namespace {

// The limit of one row lets `vatRateOf` use this query as a single value inside another; the
// condition is passed in because the code may be a number or an outer column.
db::Query inForce(Context& context, const db::Condition& ofTheCode, QDate date) {
    return context.db.from(IVAHIS)
        .where(ofTheCode && IVAHIS.IvaFchVig <= date)
        .orderBy(db::descending(IVAHIS.IvaFchVig))
        .limit(1);
}

std::optional<db::Row> inForce(Context& context, int vatCode, QDate date) {
    return inForce(context, IVAHIS.Cod_iva == vatCode, date).first();
}

/// The rate for prices, or nothing when the code has none by then.
std::optional<Decimal> rateInForce(Context& context, int vatCode, QDate date) {
    const std::optional<db::Row> rates = inForce(context, vatCode, date);
    return rates ? std::optional<Decimal>((*rates)[IVAHIS.IvaPor]) : std::nullopt;
}

} // namespace

Decimal vatRate(Context& context, int vatCode, QDate date) {
    return rateInForce(context, vatCode, date).value_or(0);
}

db::Computed<Decimal> vatRateOf(Context& context, const db::Integer& vatCode, QDate date) {
    return db::valueOf(inForce(context, IVAHIS.Cod_iva == vatCode, date), IVAHIS.IvaPor);
}

Decimal ledgerVatRate(Context& context, int vatCode, QDate date) {
    // Reads IvaPct2, not the IvaPor of prices; a code without a row falls back on an empty one.
    return inForce(context, vatCode, date).value_or(db::Row(IVAHIS))[IVAHIS.IvaPct2];
}

VatClasses standardVatClasses(Context& context, QDate date) {
    // Every fiscal document asks for these: one statement reads the codes with their rates, newest first.
    const std::vector<db::Row> rates = context.db.from(IVAS)
                                           .join(IVAHIS, IVAHIS.Cod_iva == IVAS.Cod_iva)
                                           .where(IVAHIS.IvaFchVig <= date)
                                           .orderBy(IVAS.Cod_iva, db::descending(IVAHIS.IvaFchVig))
                                           .select(IVAS.Cod_iva, IVAS.Des_res_iv, IVAHIS.IvaPor)
                                           .all();
    // A code without a rate by then stands for none of the classes.
    VatClasses classes;
    std::optional<int> previous;
    for (const db::Row& row : rates) {
        const int code = row[IVAS.Cod_iva];
        // Relies on the order by code, then newest first: rows (1, 10), (2, 22), (2, 20) keep 10
        // and 22 and skip the last. The first row passes because `previous` is still empty.
        if (std::exchange(previous, code) == code) // an older rate of the same code
            continue;
        const QString description = row[IVAS.Des_res_iv];
        const VatClass inForce{code, row[IVAHIS.IvaPor]};
        // Codes come in ascending order, so a later one of the same class overwrites the earlier.
        // A class that no description matches keeps code 0.
        if (description.startsWith(u"BASIC"))
            classes.basic = inForce;
        else if (description.startsWith(u"MINIM"))
            classes.minimum = inForce;
        else if (description.startsWith(u"EXENT"))
            classes.exempt = inForce;
    }
    return classes;
}

Decimal netOfPriceWithVat(Context& context, Decimal entered, int vatCode, QDate date) {
    // The minus sign typed is undone first: -122 at 22 % gives 122 * 100 / 122 = 100. A code
    // without a rate counts as 0 %, which leaves the VAT in the result.
    return withoutVat(-entered, vatRate(context, vatCode, date));
}

std::optional<Decimal> vatRateFrom(Context& context, int vatCode, QDate from) {
    return rateInForce(context, vatCode, from.isNull() ? context.clock.today() : from);
}

std::optional<Decimal> netOfDatedPriceWithVat(Context& context, Decimal entered, int vatCode, QDate from) {
    const std::optional<Decimal> rate = vatRateFrom(context, vatCode, from);
    return rate ? std::optional(withoutVat(-entered, *rate)) : std::nullopt;
}

} // namespace prices
