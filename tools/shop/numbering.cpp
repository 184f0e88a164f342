/*
 * Writes document types, the series in which each branch numbers them, and their authorised
 * ranges. authorise() joins the three: for each stored type it writes the branch's series and then
 * asks for a range. Types must be stored first, also because a new range takes its fiscal code
 * from the type.
 */
#include "tools/shop/numbering.hpp"

namespace seed {
namespace {

/// A document's key holds no branch, so two branches must never share a series.
QString seriesOf(int branch) {
    constexpr int letters = 26;
    // Counts from 0 at the main branch, so the branch must not be below it. Place 25 gives AZ and
    // place 26 gives BA, with 676 distinct pairs in all.
    const int place = branch - mainBranch;
    return QString(QChar('A' + place / letters % letters)) + QChar('A' + place % letters);
}

} // namespace

RangeBuilder& RangeBuilder::numbers(int first, int last) {
    // The last used number is one below the first: numbers(500, 600) stores 499.
    return set({{VTIPSUC.CAESInicio, first}, {VTIPSUC.CAESFinal, last}, {VTIPSUC.CAESUltNum, first - 1}});
}

void Numbering::documentType(const QString& type, const QString& name, int cfeType) const {
    // Fiscal code 101 gets contingency code 201, while a type without a fiscal code keeps 0 in
    // both columns.
    constexpr int contingencyOffset = 100;
    put(VDTIPO, {{VDTIPO.VDTiTip, type},
                 {VDTIPO.VDTiDes, name},
                 {VDTIPO.VDocuDGI, cfeType},
                 {VDTIPO.VDocuContD, cfeType != 0 ? cfeType + contingencyOffset : 0}});
}

RangeBuilder Numbering::range(const QString& type, int branch) const {
    const QDate earliest = db().from(VTIPSUC).key(type, branch).value(db::min(VTIPSUC.CAESDFch));
    // An earliest day that was found leads the other overload back to that same range.
    return range(type, earliest.isNull() ? today().addYears(-1) : earliest, branch);
}

RangeBuilder Numbering::range(const QString& type, QDate firstDay, int branch) const {
    constexpr qint64 firstAuthorisation = 90'000'000'000;
    constexpr int lastNumber = 999'999;
    const int cfeType = db().findOrBlank(VDTIPO, type)[VDTIPO.VDocuDGI];
    return {context(), obtain(db(), VTIPSUC,
                              {{VTIPSUC.VDTiTip, type},
                               {VTIPSUC.SucuCod, branch},
                               {VTIPSUC.CAESDFch, firstDay},
                               {VTIPSUC.CAESHFch, firstDay.addYears(3)},
                               {VTIPSUC.CAESSerie, seriesOf(branch)},
                               {VTIPSUC.CAESInicio, 1},
                               {VTIPSUC.CAESFinal, lastNumber},
                               {VTIPSUC.CAESNro, firstAuthorisation + qint64{branch} * 1000 + cfeType}})};
}

void Numbering::authorise(int branch) const {
    for (const QString& type : db().from(VDTIPO).values(VDTIPO.VDTiTip)) {
        put(VTSUC, {{VTSUC.VDTiTip, type}, {VTSUC.SucuCod, branch}, {VTSUC.VDTiSerie, seriesOf(branch)}});
        range(type, branch);
    }
}

} // namespace seed
