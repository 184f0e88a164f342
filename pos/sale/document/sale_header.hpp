#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"
#include "schema/sales.hpp"

#include <QDateTime>
#include <optional>

namespace pos {

// The most lines that the tax authority admits in a CFE.
inline constexpr int mostTicketLines = 700;
inline constexpr int mostInvoiceLines = 200;

/// The buyer as a document names him.
struct InvoiceData {
    QString name;
    QString address;
    QString taxId; ///< a RUT or an identity card number

    /// A RUT has nine digits or more; a shorter number is a person's identity document.
    bool hasRut() const;
    /// How many lines a fiscal document in his name can hold.
    int mostLines() const { return hasRut() ? mostInvoiceLines : mostTicketLines; }

    bool operator==(const InvoiceData&) const = default;
};

/// A row of KVENTA, without its electronic document.
struct SaleHeader {
    DocumentKey key;
    SaleStatus status = SaleStatus::Recorded;
    int customer = 0;
    int subCustomer = 0;
    InvoiceData invoiceData;
    QString session;
    QString workstation;
    int branch = 0;
    int currency = 0;
    QString observation;
    DocumentKey owner; ///< a fiscal document's ticket; a ticket names itself, or the order that it collects
    Decimal amount;    ///< to pay today, unrounded; on a fiscal document its signed net total
    Decimal financed;
    QDateTime stamp; ///< read only: a new header is stamped with the current time
};

/// Records a header. One that exists already stays as it is.
void storeHeader(Context& context, const SaleHeader& header);

std::optional<SaleHeader> headerOf(Context& context, const DocumentKey& document);

/// For readers that select or join KVENTA rows themselves.
SaleHeader saleHeaderFrom(const db::Row& row);

/// The rows of the invoices and credit notes made from a ticket.
db::Condition fiscalDocumentRows(const DocumentKey& ticket);
/// Those, in key order, as a query.
db::Query fiscalDocumentsQuery(Context& context, const DocumentKey& ticket);

/// Finishes a recorded document: a ticket to Pending, an order to OrderWaiting.
void finishDocument(Context& context, const DocumentKey& document, StatusMove move);

/// The tickets of a cash session that wait for their payment.
std::vector<DocumentKey> pendingTickets(Context& context, const QString& session);

} // namespace pos
