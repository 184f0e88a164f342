#include "daemon/books/books.hpp"

namespace noctar {

db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents) {
    if (documents.empty())
        return db::inValues(*table.columns().front(), {});
    db::Condition any;
    for (const DocumentKey& document : documents)
        any = any || db::hasKey(table, {db::toValue(document.type), db::toValue(document.number)});
    return any;
}

Books::Books(Context& world, OpenEntries& entries, NewDocuments newDocuments, MissingPriceSource missingPrices)
    : context(world), entries_(entries), newDocuments_(newDocuments), missingPrices_(std::move(missingPrices)) {
    auditTrail.hold();
}

UnitPrice Books::askPrice(const MissingPrice& question) const {
    return missingPrices_ ? missingPrices_(question) : UnitPrice{};
}

void Books::storeHeldRows() {
    std::vector<db::Row*> rows;
    customers_.heldRows(rows);
    writeBehind_.store(std::move(rows), ranges_.heldUpdates());
    ranges_.stored();
}

void Books::keepHeldRows() {
    customers_.keep();
    ranges_.keep();
    writeBehind_.keep();
}

// The sale's writes are taken back with its savepoint, and those of the sales before it stay: each part has what it
// holds as the sale found it, and forgets what it read or held for the sale alone.
void Books::takeBackHeldRows() {
    ahead_.takeBack();
    customers_.takeBack();
    ranges_.takeBack();
    writeBehind_.takeBack();
}

} // namespace noctar
