#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/settlement/instruments.hpp"
#include "schema/document_key.hpp"

#include <span>

namespace noctar {

/// Pays what a debit owes on a date out of a credit in the same currency, `amount` at most, and lowers the pending
/// amount of both. A credit note that finds nothing owed on that date pays later instalments instead.
/// Returns the part of the amount that was not applied.
Decimal applyCredit(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, QDate date,
                    Decimal amount);

/// A cash document that the settlement has just issued: its header, which is at hand and locked, and the instrument of
/// its first payment with its movement. Until they are offered to the database, the first credit that the document
/// applies writes them in the statement of its payment: on a server each statement is a round trip.
struct NewCashDocument {
    db::Row header;
    std::optional<NewInstrument> instrument;
    /// How many rows of the header, the instrument and its movement went in; empty until they were offered.
    std::vector<int> written;
    /// The ticket's header, if its changes go in with the document's first payment.
    db::Row* ticket = nullptr;

    [[nodiscard]] bool isOffered() const { return !written.empty(); }
    [[nodiscard]] bool isStored() const { return isOffered() && written.front() > 0; }
    /// Its header, its instrument and its movement, for one write.
    [[nodiscard]] std::vector<std::span<db::Row>> parts();
};

/// As above, where one of the two is the document that the settlement has just issued: its header is kept up to date as
/// it is written instead of read again, and the document is offered with the payment if it was not yet.
Decimal applyCredit(BatchMemory& memory, const DocumentKey& debit, const DocumentKey& credit, QDate date,
                    Decimal amount, NewCashDocument& issued);

/// Applies a collection to the instalments that some collection orders list, and marks the orders settled.
/// Returns the amount applied: what the orders ask, as far as those instalments still owe, whatever the collection's
/// total.
Decimal applyToOrders(BatchMemory& memory, const DocumentKey& collection, std::span<const DocumentKey> orders);

/// Lowers a document's pending amount. A document that was only recorded is first confirmed: from then on it counts in
/// its customer's balance and in the journal.
void lowerPending(BatchMemory& memory, const DocumentKey& document, Decimal amount);

} // namespace noctar
