#pragma once
#include "daemon/books/books.hpp"
#include "schema/document_key.hpp"
#include "shared/db/row.hpp"

namespace noctar {

/// Posts a stored invoice or credit note, once, to the day's sales entry and to its cost-of-sales entry.
/// Throws Refusal when an amount has no value in national currency or no entry can be opened.
void pasiven2(Books& books, const DocumentKey& document);
/// As above, with the document's header as the transaction has read it for update.
void pasiven2(Books& books, db::Row& header);

} // namespace noctar
