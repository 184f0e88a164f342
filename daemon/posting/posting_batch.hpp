#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/batch/missing_price.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "ground/core/context.hpp"

namespace noctar {

/// What one batch of postings remembers, with the journal entries that they post to. What the postings keep for the
/// batch's end is written by store(), inside the batch's transaction, which whoever opened it then commits.
class PostingBatch {
public:
    explicit PostingBatch(Context& context, MissingPriceSource missingPrices = {},
                          BatchMemory::SaleWrites saleWrites = BatchMemory::SaleWrites::Awaited)
        : memory(context, entries, std::move(missingPrices), saleWrites) {}
    PostingBatch(const PostingBatch&) = delete;
    PostingBatch& operator=(const PostingBatch&) = delete;

    OpenEntries entries;
    BatchMemory memory;

    /// Writes the journal, the rows that every sale rewrites and the audit events. Throws Refusal when an entry does
    /// not balance or a key was taken, and db::OutOfRange when a total does not fit its column: the batch cannot go on
    /// then.
    void store() {
        memory.storeAtBatchEnd([this](std::span<db::Row* const> rows, std::span<const db::Database::Update> more) {
            entries.store(memory.context.db, rows, more);
        });
        memory.auditTrail.store();
    }
};

} // namespace noctar
