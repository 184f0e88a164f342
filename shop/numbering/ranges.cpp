/*
 * Finds the number ranges of a document type that are valid on a day and stores how far each is
 * used. A caller reads them with validRanges(), asks one for nextNumber() and writes the number
 * taken through setLastUsed(). Taking a number changes nothing in the Range itself, so under
 * Access::Read another transaction may move the counter in between.
 */
#include "shop/numbering/ranges.hpp"

#include "ground/db/database.hpp"
#include "schema/numbering.hpp"

namespace numbering {

std::optional<int> Range::nextNumber() const {
    // With first 501, a counter of 0 gives 501 and one of 730 gives 731.
    const int next = std::max(lastUsed + 1, first);
    return next <= last ? std::optional(next) : std::nullopt;
}

std::vector<Range> validRanges(Context& context, const QString& type, int branch, QDate day, Access access) {
    db::Query query = context.db.from(VTIPSUC);
    // Both end days count as valid. Type and branch being fixed, the key orders the rows by
    // starting date.
    query.key(type, branch).where(VTIPSUC.CAESDFch <= day && VTIPSUC.CAESHFch >= day).orderByKey();
    if (access == Access::Update)
        query.forUpdate();

    std::vector<Range> ranges;
    for (const db::Row& row : query.all()) {
        ranges.push_back({.type = type,
                          .branch = branch,
                          .validFrom = row[VTIPSUC.CAESDFch],
                          .validUntil = row[VTIPSUC.CAESHFch],
                          .series = row[VTIPSUC.CAESSerie],
                          .first = row[VTIPSUC.CAESInicio],
                          .last = row[VTIPSUC.CAESFinal],
                          .lastUsed = row[VTIPSUC.CAESUltNum],
                          .authorisation = row[VTIPSUC.CAESNro]});
    }
    return ranges;
}

void setLastUsed(Context& context, const Range& range, int number) {
    const db::Database::Update update = lastUsedUpdate(context, range, number);
    update.rows.update(update.assignments);
}

db::Database::Update lastUsedUpdate(Context& context, const Range& range, int number) {
    return {context.db.from(VTIPSUC).key(range.type, range.branch, range.validFrom), {{VTIPSUC.CAESUltNum, number}}};
}

} // namespace numbering
