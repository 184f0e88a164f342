#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

namespace noctar {

/// Brings a customer's balance and closing window up to date with one new document.
/// The balance moves by the document's pending amount and by `applied`: what of it has already been set against the
/// customer's other documents, and so is no longer pending.
/// The header is read as stored.
void updateBalance(BatchMemory& memory, const DocumentKey& document, Decimal applied = 0);
/// As above, with the document's header as the transaction has just read it.
void updateBalance(BatchMemory& memory, const DocumentKey& document, const db::Row& header, Decimal applied);

} // namespace noctar
