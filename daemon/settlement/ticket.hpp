#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

#include <QDateTime>

#include <span>

namespace noctar {

/// An invoice, credit note or debit document issued against a ticket.
struct FiscalDocument {
    DocumentKey key;
    int currency = 0; ///< 0 when it did not become a back-office document
    Decimal pending;  ///< before the settlement
    bool awaitsPosting = false;
};

/// A row of KPAGO.
struct Payment {
    QString type;
    QString number;
    int issuer = 0;
    int currency = 0;
    Decimal amount; ///< negative when paid out
    QDate dueDate;
    /// No instrument had its key when it was read: a collection may then hold the one that it records for the batch's
    /// end, sure that it goes in under that number.
    bool numberIsFree = false;

    /// Such a row names an order in its number, and is no instrument.
    [[nodiscard]] bool isForCollectionOrder() const;
};

/// A line that collects money instead of selling goods.
struct CollectionLine {
    int currency = 0;
    Decimal amount;
    DocumentKey order;  ///< not numbered when the money is an outside entity's
    bool counts = true; ///< false for a line that names something other than a collection order
};

/// A confirmed ticket, as its settlement needs it.
struct Ticket {
    DocumentKey key;
    QDate date; ///< of the settlement: the day on which its cash session opened
    QDateTime stamp;
    int branch = 0;
    int customer = 0;
    int cashier = 0;
    int sector = 0;
    int section = 0;
    QString observation;
    std::vector<FiscalDocument> documents;
    std::vector<Payment> payments;
    std::vector<CollectionLine> lines;
};

/// How many lines of a ticket, in a query of its header in KVENTA, collect money: most have none, and are spared
/// reading them. A query holds one such count at most.
db::Computed<int> collectionLineCount(db::Database& db);

/// The rows of KPAGO of a ticket, in their order.
std::vector<Payment> paymentsOf(Context& context, const DocumentKey& ticket);
/// Those of several tickets, in the order of their key, each with the type of the instrument in OPFI that has its key,
/// blank when there is none.
std::vector<db::Row> paymentRowsOf(Context& context, std::span<const DocumentKey> tickets);
/// From a ticket's rows of KPAGO, as paymentRowsOf() gives them.
std::vector<Payment> paymentsFrom(std::span<const db::Row> rows);

/// A ticket from its header, as the posting has locked and read it with collectionLineCount(), from its payments,
/// which the posting read to see
/// that it has some, and from its fiscal documents, which the posting read to post them first; its session and
/// workstation are the ones that its fiscal documents named before it.
Ticket readTicket(BatchMemory& memory, const db::Row& header, QDate date, std::vector<Payment> payments,
                  std::vector<FiscalDocument> documents);

/// The fiscal documents issued against a ticket, whatever their status.
std::vector<FiscalDocument> fiscalDocumentsAgainst(Context& context, const DocumentKey& ticket);

} // namespace noctar
