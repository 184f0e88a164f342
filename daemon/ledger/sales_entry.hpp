#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "shop/prices/document_totals.hpp"

namespace noctar {

/// Posts a stored invoice or credit note, once, to the day's sales entry and to its cost-of-sales entry.
/// Throws Refusal when an amount has no value in national currency or no entry can be opened.
void postToSalesEntry(BatchMemory& memory, const DocumentKey& document);
/// As above, with the document's header as the transaction has read it for update.
void postToSalesEntry(BatchMemory& memory, db::Row& header);

/// The number of the sales entry that a document will post to, so that its header names the entry when it is stored,
/// and no statement writes it afterwards.
int salesEntryOf(BatchMemory& memory, const db::Row& header);
/// As postToSalesEntry(), for a header just stored with the number that salesEntryOf() gave, and the lines just stored
/// for it, when they are at hand: reading them back was another statement. `stated` is the money of its CFE, whose VAT
/// of each standard rate the entry posts as the CFE declares it: the authority's per-rate rounding parts from the VAT
/// of the lines' rounded nets by a cent now and then, which the entry's rounding takes.
void postNewDocument(BatchMemory& memory, db::Row& header, std::optional<std::vector<db::Row>> lines,
                     const prices::DocumentTotals* stated = nullptr);

/// A document that the batch is about to post: its type, the day of its entries and its lines' products.
struct ComingDocument {
    QString type;
    QDate date;
    std::vector<qint64> products;
};
/// Searches ahead the stored costs that the cost-of-sales entries of these documents will ask for, in a statement for
/// each of their days, and keeps them in the batch's memory: each document searched its own in a statement of its own.
void searchCostsOfSalesAhead(BatchMemory& memory, std::span<const ComingDocument> documents);

} // namespace noctar
