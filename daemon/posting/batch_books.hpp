#pragma once
#include "daemon/books/books.hpp"
#include "daemon/books/missing_price.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "ground/core/context.hpp"

namespace noctar {

/// The books of one batch of postings with the journal entries that they post to. What the postings keep for the
/// batch's end is written by store(), inside the batch's transaction, which whoever opened it then commits.
class BatchBooks {
public:
    explicit BatchBooks(Context& context, MissingPriceSource missingPrices = {},
                        Books::SaleWrites saleWrites = Books::SaleWrites::Awaited)
        : books(context, entries, std::move(missingPrices), saleWrites) {}
    BatchBooks(const BatchBooks&) = delete;
    BatchBooks& operator=(const BatchBooks&) = delete;

    OpenEntries entries;
    Books books;

    /// Writes the journal, the rows that every sale rewrites and the audit events. Throws Refusal when an entry does
    /// not balance or a key was taken, and db::OutOfRange when a total does not fit its column: the batch cannot go on
    /// then.
    void store() {
        entries.store(books.context.db);
        books.storeAtBatchEnd();
        books.auditTrail.store();
    }
};

} // namespace noctar
