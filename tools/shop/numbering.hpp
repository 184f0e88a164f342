#pragma once
#include "schema/numbering.hpp"
#include "tools/shop/company.hpp"

namespace seed {

struct RangeBuilder : Builder<RangeBuilder> {
    using Builder::Builder;

    RangeBuilder& series(const QString& letters) { return set(VTIPSUC.CAESSerie, letters); }
    /// None of them used yet.
    RangeBuilder& numbers(int first, int last);
    RangeBuilder& lastUsed(int number) { return set(VTIPSUC.CAESUltNum, number); }
    RangeBuilder& until(QDate lastDay) { return set(VTIPSUC.CAESHFch, lastDay); }
    RangeBuilder& cae(qint64 number) { return set(VTIPSUC.CAESNro, number); }
};

/// Document types and their number ranges.
struct Numbering : virtual Area {
    void documentType(const QString& type, const QString& name, int cfeType = 0) const;

    /// The earliest range of a type at a branch. It is made when there is none, valid since a year ago.
    RangeBuilder range(const QString& type, int branch = mainBranch) const;
    /// The range that begins on a day. A new one runs from number 1 for three years, in the branch's own series:
    /// "AA" for branch 1, "AB" for branch 2.
    RangeBuilder range(const QString& type, QDate firstDay, int branch = mainBranch) const;
    void withoutRanges(const QString& type) const { db().from(VTIPSUC).key(type).remove(); }

    /// Enables every document type at a branch and gives each a range.
    void authorise(int branch) const;
};

} // namespace seed
