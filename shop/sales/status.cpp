/*
 * Every way of moving a sale's status checks the move first, then ties the write to the status
 * moved from. Two of them update rows at once, one hands back the write unexecuted, and one only
 * changes a row in memory.
 */
#include "shop/sales/status.hpp"

#include <stdexcept>

namespace sales {
namespace {

void refuseUnlessAllowed(StatusMove move) {
    if (!isAllowedMove(move))
        throw std::logic_error("a sale's status does not move from " + std::to_string(static_cast<int>(move.from)) +
                               " to " + std::to_string(static_cast<int>(move.to)));
}

} // namespace

db::Database::Update movingStatus(db::Query documents, StatusMove move, std::vector<db::Assignment> also) {
    refuseUnlessAllowed(move);
    also.insert(also.begin(), {KVENTA.kvenstatus, move.to});
    return {documents.where(KVENTA.kvenstatus == move.from), std::move(also)};
}

void moveStatus(db::Row& document, SaleStatus to) {
    refuseUnlessAllowed({document[KVENTA.kvenstatus], to});
    // The condition is attached while the row still holds the old status, before the new one
    // replaces it.
    document.writeOnlyWhileStored(KVENTA.kvenstatus).set(KVENTA.kvenstatus, to);
}

int moveStatus(db::Query documents, StatusMove move, std::vector<db::Assignment> also) {
    const db::Database::Update write = movingStatus(std::move(documents), move, std::move(also));
    return write.rows.update(write.assignments);
}

int moveStatus(db::Query documents, const std::vector<SaleStatus>& from, SaleStatus to,
               std::vector<db::Assignment> also) {
    // Each starting status is checked before the update, so a single forbidden one throws with
    // nothing written, even if no document is in it.
    for (const SaleStatus status : from)
        refuseUnlessAllowed({status, to});
    also.insert(also.begin(), {KVENTA.kvenstatus, to});
    return documents.where(db::in(KVENTA.kvenstatus, from)).update(also);
}

} // namespace sales
