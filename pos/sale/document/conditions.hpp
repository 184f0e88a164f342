#pragma once
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"

// The conditions that queries over the sales have in common.

namespace pos {

// Rows of KVENTA.
db::Condition ticketRows();
db::Condition collectionOrderRows();
db::Condition unconfirmedRows();
/// Tickets, and the invoices "FACT". The fiscal documents of a ticket repeat its lines, and are not among these.
db::Condition saleRows();
/// Those that name a document as their owner.
db::Condition rowsOwnedBy(const DocumentKey& owner);

/// Rows of KVENTA1 that add to a total: neither voided, nor omitted, nor gifts.
db::Condition countedLineRows();

/// Joins KVENTA1 to KVENTA.
db::Condition lineOfHeader();

} // namespace pos
