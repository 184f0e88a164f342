#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/batch/read_ahead.hpp"
#include "daemon/settlement/ticket.hpp"
#include "ground/db/query.hpp"
#include "schema/document_key.hpp"

#include <span>
#include <vector>

// What the posting of a sale begins with, read for several sales at once into the batch's memory (daemon/batch/
// read_ahead.hpp keeps them there).
namespace noctar {

/// Read with a sale's header: the key of its back-office document, blank when it has none yet.
db::Computed<QString> storedDocument(db::Database& db);
/// Read with a document's header: how many due dates name it.
db::Computed<int> dueDateCount(db::Database& db);

/// The headers of these sales, tickets all or none of them, locked, with what the posting reads with them.
std::vector<db::Row> headersOf(db::Database& db, std::span<const DocumentKey> sales, bool tickets);
/// A ticket's fiscal documents as the open batch has them at hand: when it has read ahead which they are and posted
/// each one since, keeping the header that it issued, none waits and their figures are those of the headers at hand.
/// None otherwise.
std::optional<std::vector<FiscalDocument>> documentsAtHandOf(BatchMemory& batch, const DocumentKey& ticket);
/// A ticket's fiscal documents: as the open batch has them at hand, or else with their stored headers. `batch` is the
/// open batch's memory, if any.
std::vector<FiscalDocument> documentsOf(Context& context, BatchMemory* batch, const DocumentKey& ticket);

/// Reads what the posting of each of these sales begins with, a few statements for all of them, into the batch's
/// memory: the headers, a document's lines and their products with their stored costs, a ticket's payments and which
/// its documents are, and what the headers name.
void readAhead(BatchMemory& memory, std::span<const DocumentKey> sales);
/// What a sale begins with: as the batch read it ahead, or read now as the batch reads it ahead. Either way it is the
/// sale's to take once.
SaleRows rowsOf(BatchMemory& memory, const DocumentKey& sale);

} // namespace noctar
