#include "pos/sale/document/numbering.hpp"

#include "ground/db/database.hpp"
#include "shop/numbering/ranges.hpp"

namespace pos {

/// Every till draws from the same row, which nobody can draw from again until the draw commits. On its own, the draw
/// commits without waiting for the disk: whatever stores the number commits after it and takes it there first, and a
/// draw that a power cut takes back left the number unused.
std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch) {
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
    context.db.transact(draw, db::Durability::Redoable);
    return drawn;
}

} // namespace pos
