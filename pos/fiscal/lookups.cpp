/*
 * Answers what the CFE and its voucher need from the code tables: the code and numbering range of
 * a document type, a branch's tax id, the amount from which a buyer is to be named, and a card's
 * check digit. Each call reads afresh and keeps nothing between calls.
 */
#include "pos/fiscal/lookups.hpp"

#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/numbering.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

Authorisation authorisationOfDocument(Context& context, const DocumentKey& document, int branch, QDate issued) {
    const QString series = seriesOf(document.type);
    const auto type = context.db.find(VDTIPO, typeCodeOf(document.type));
    if (!type)
        return {.series = series};
    // Expiry is held against the day of issue, not today, so an old document still finds its range
    // when it is read again. The number must lie within the range, ends included: 200 belongs to
    // 101 to 200, not to 201 to 300.
    const db::Row range = context.db.from(VTIPSUC)
                              .key(typeCodeOf(document.type), branch)
                              .where(VTIPSUC.CAESHFch >= issued && VTIPSUC.CAESSerie == series)
                              .where(VTIPSUC.CAESInicio <= document.number && VTIPSUC.CAESFinal >= document.number)
                              .orderBy(db::descending(VTIPSUC.CAESDFch))
                              .first()
                              .value_or(db::Row(VTIPSUC));
    return {.cfeType = (*type)[VDTIPO.VDocuDGI],
            .number = range[VTIPSUC.CAESNro],
            .first = range[VTIPSUC.CAESInicio],
            .last = range[VTIPSUC.CAESFinal],
            .series = series,
            .expiry = range[VTIPSUC.CAESHFch]};
}

QString documentTypeDescription(Context& context, const QString& type) {
    return context.db.findOrBlank(VDTIPO, typeCodeOf(type))[VDTIPO.VDTiDes];
}

int authorityTypeCode(Context& context, const QString& type) {
    return context.db.findOrBlank(VDTIPO, typeCodeOf(type))[VDTIPO.VDocuDGI];
}

QString issuingTaxId(Context& context, int branch) {
    const QString own = branch == 0 ? QString() : context.db.findOrBlank(SUCU, branch)[SUCU.SucuRuc];
    return own.isEmpty() ? context.db.findOrBlank(EMPRES, ownRow)[EMPRES.Ruc_empres].trimmed() : own;
}

Decimal identificationThreshold(Context& context) {
    const QDate today = context.clock.today();
    const QDate lowered(2022, 11, 1);
    // The lower figure holds from the first of November itself. With the unit at 5.5 it makes a
    // threshold of 27,500.
    const int indexedUnits = today < lowered ? 10'000 : 5'000;
    return prices::currencyIndexOn(context, indexedUnit, today) * indexedUnits;
}

QString cfeDate(QDate date) {
    return dates::isoDate(date);
}

int identityCardCheckDigit(const QString& identityNumber) {
    const QString digits = identityNumber.trimmed();
    auto digit = std::make_reverse_iterator(std::ranges::find_if_not(digits, [](QChar c) { return c.isDigit(); }));
    int sum = 0;
    // The weights run from the last digit backwards: 1234567 gives 28 + 18 + 30 + 28 + 24 + 18 + 2
    // = 148, and so the digit 2. A shorter number runs out early, as if it had leading zeros.
    for (const int weight : {4, 3, 6, 7, 8, 9, 2}) {
        if (digit != digits.rend())
            sum += weight * (digit++)->digitValue();
    }
    // The outer remainder turns the 10 of a sum that ends in 0 into the digit 0.
    return (10 - sum % 10) % 10;
}

} // namespace pos
