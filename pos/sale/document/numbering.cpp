#include "pos/sale/document/numbering.hpp"

#include "ground/db/database.hpp"
#include "shop/numbering/ranges.hpp"

namespace pos {

/// Every till draws from the same row, which nobody can draw from again until the draw commits.
std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch, db::Durability durability) {
    std::optional<DocumentKey> drawn;
    const auto draw = [&] {
        drawn.reset();
        const QDate today = context.clock.today();
        for (const auto& range : numbering::validRanges(context, type, branch, today, numbering::Access::Update)) {
            if (const std::optional<int> number = range.nextNumber()) {
                numbering::setLastUsed(context, range, *number);
                drawn = DocumentKey{type + range.series, *number};
                return;
            }
        }
    };
    context.db.transact(draw, durability);
    return drawn;
}

} // namespace pos
