#pragma once
#include "pos/sale/document/sale_header.hpp"

#include <functional>

namespace pos {

/// Asks who the buyer is, starting from what is known. Empty when the cashier cancels.
using AskInvoiceData = std::function<std::optional<InvoiceData>(const InvoiceData& known)>;

/// Splits a ticket into pending invoices and credit notes, one for each supplier, sign and currency. A large sale to a
/// buyer without a RUT asks for his data first. False, with nothing stored, when a document cannot be numbered.
/// The ticket becomes pending in the same commit: no crash leaves it payable without documents, or them without it.
///
/// With a `roundingProduct`, what is to be paid today in national currency, as the documents' CFEs add it up, is
/// rounded to the currency's unit by a line of that product, on the ticket and on one of its documents, in the same
/// commit.
[[nodiscard]] bool splitIntoFiscalDocuments(Context& context, const DocumentKey& ticket, const AskInvoiceData& ask,
                                            qint64 roundingProduct = 0);

} // namespace pos
