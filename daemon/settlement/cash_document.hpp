#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/settlement/case_analysis.hpp"
#include "daemon/settlement/ticket.hpp"

namespace noctar {

/// A collection or refund to be made, with its share of the ticket.
struct CashDocument {
    QString typeCode; ///< collectionType or refundType
    int currency = 0;
    DocumentRequest request;
    std::vector<Payment> payments = {};
    std::vector<DocumentKey> orders = {}; ///< the collection orders that a collection pays
};

struct IssuedDocument {
    DocumentKey key;
    Decimal unapplied; ///< what the orders and the ticket's fiscal documents did not take
};

/// Numbers and stores a collection or refund with its instruments, applies it, and posts it to the customer's balance
/// and the cash journal. The changes of the ticket's header, if it is given, may go in with the document's payment.
IssuedDocument issueCashDocument(BatchMemory& memory, const Ticket& ticket, const CashDocument& wanted,
                                 db::Row* ticketHeader = nullptr);

/// Cancels, each by a refund, the collections that paid the orders which a ticket gives back; the documents that they
/// paid are owed again. Throws Refusal when there is no such collection.
void refundReturnedOrders(BatchMemory& memory, const Ticket& ticket);

} // namespace noctar
