#include "pos/sale/document/numbering.hpp"

#include "ground/db/database.hpp"
#include "shop/numbering/ranges.hpp"

namespace pos {

std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch) {
    std::optional<DocumentKey> drawn;
    context.db.transact([&] {
        drawn.reset();
        const QDate today = context.clock.today();
        for (const auto& range : numbering::validRanges(context, type, branch, today, numbering::Access::Update)) {
            if (const std::optional<int> number = range.nextNumber()) {
                numbering::setLastUsed(context, range, *number);
                drawn = DocumentKey{type + range.series, *number};
                return;
            }
        }
    });
    return drawn;
}

} // namespace pos
