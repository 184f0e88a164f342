#include "pos/sale/document/numbering.hpp"

#include "ground/db/database.hpp"
#include "schema/numbering.hpp"
#include "shop/numbering/ranges.hpp"

namespace pos {

/// Every till draws from the same row, which nobody can draw from again until the draw commits.
std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch, db::Durability durability,
                                      const std::function<void(const DocumentKey&)>& beforeCommit) {
    std::optional<DocumentKey> drawn;
    const auto draw = [&] {
        drawn.reset();
        const QDate today = context.clock.today();
        for (const auto& range : numbering::validRanges(context, type, branch, today, numbering::Access::Update)) {
            if (const std::optional<int> number = range.nextNumber()) {
                numbering::setLastUsed(context, range, *number);
                drawn = DocumentKey{type + range.series, *number};
                if (beforeCommit)
                    beforeCommit(*drawn);
                return;
            }
        }
    };
    context.db.transact(draw, durability);
    return drawn;
}

bool isDrawn(Context& context, const DocumentKey& document) {
    // A till's type is its code followed by the range's series, whatever the code's length: "TICKAA", "FCDOTAA".
    const int seriesLength = VTIPSUC.CAESSerie.width();
    if (document.type.size() <= seriesLength)
        return false;
    const QString code = document.type.chopped(seriesLength);
    const QString series = document.type.right(seriesLength);
    return context.db.from(VTIPSUC)
        .where(VTIPSUC.VDTiTip == code && VTIPSUC.CAESSerie == series && VTIPSUC.CAESInicio <= document.number &&
               VTIPSUC.CAESFinal >= document.number && VTIPSUC.CAESUltNum >= document.number)
        .exists();
}

} // namespace pos
