#pragma once
#include "daemon/books/books.hpp"
#include "schema/document_key.hpp"

namespace noctar {

/// Settles a ticket whose fiscal documents have been posted: turns its payments into collections and refunds, applies
/// those and its credit notes, and puts the trace of its decisions in front of its observation.
/// It runs inside the posting's transaction, and throws Refusal when the ticket cannot be settled whole.
void pdaemon9(Books& books, const DocumentKey& key, QDate date);

} // namespace noctar
