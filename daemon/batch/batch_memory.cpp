#include "daemon/batch/batch_memory.hpp"

namespace noctar {

db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents) {
    if (documents.empty())
        return db::inValues(*table.columns().front(), {});
    db::Condition any;
    for (const DocumentKey& document : documents)
        any = any || db::hasKey(table, {db::toValue(document.type), db::toValue(document.number)});
    return any;
}

BatchMemory::BatchMemory(Context& world, OpenEntries& entries, MissingPriceSource missingPrices, SaleWrites saleWrites)
    : context(world), entries_(entries), saleWrites_(saleWrites), missingPrices_(std::move(missingPrices)) {
    auditTrail.keepUntilStored();
}

std::vector<int> BatchMemory::writeSaleRows(std::span<const std::span<db::Row>> inserts,
                                            std::span<db::Row* const> updates) {
    return saleWrites_ == SaleWrites::Sent ? context.db.sendTogether(inserts, updates)
                                           : context.db.writeTogether(inserts, updates);
}

UnitPrice BatchMemory::askPrice(const MissingPrice& question) const {
    return missingPrices_ ? missingPrices_(question) : UnitPrice{};
}

void BatchMemory::storeAtBatchEnd(const EndWrite& write) {
    std::vector<db::Row*> rows;
    customers_.changedRows(rows);
    write(rows, ranges_.changes());
    ranges_.stored();
}

void BatchMemory::beginSale() {
    customers_.keep();
    ranges_.keep();
}

// The sale's writes are taken back with its savepoint, and those of the sales before it stay: each part has what it
// keeps as the sale found it, and forgets what it read for the sale alone.
void BatchMemory::takeBackSale() {
    ahead_.takeBack();
    customers_.takeBack();
    ranges_.takeBack();
    documents_.forgetAll();
}

} // namespace noctar
