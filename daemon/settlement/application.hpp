#pragma once
#include "daemon/books/books.hpp"
#include "schema/document_key.hpp"

#include <span>

namespace noctar {

/// Pays what a debit owes on a date out of a credit in the same currency, `amount` at most, and lowers the pending
/// amount of both. A credit note that finds nothing owed on that date pays later instalments instead.
/// Returns the part of the amount that was not applied.
Decimal applyCredit(Books& books, const DocumentKey& debit, const DocumentKey& credit, QDate date, Decimal amount);
/// As above, where one of the two is the document that the settlement has just stored: its header, which is at hand and
/// locked, is kept up to date as it is written instead of read again.
Decimal applyCredit(Books& books, const DocumentKey& debit, const DocumentKey& credit, QDate date, Decimal amount,
                    db::Row& issued);

/// Applies a collection to the documents that some collection orders list, and marks the orders settled.
/// Returns the amount applied, which the orders decide whatever the collection's total.
Decimal applyToOrders(Books& books, const DocumentKey& collection, std::span<const DocumentKey> orders);

/// Lowers a document's pending amount. A document that was only recorded is first confirmed: from then on it counts in
/// its customer's balance and in the journal.
void lowerPending(Books& books, const DocumentKey& document, Decimal amount);

} // namespace noctar
