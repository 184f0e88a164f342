#pragma once
#include "daemon/batch/document_text.hpp"

// The comment of a credit note names the invoice that it cancels at fixed positions, and a refund reads it back.
namespace noctar {

inline const QString cancellationPrefix = "Anulación de Venta ";

inline QString cancellationText(const DocumentKey& invoice, const DocumentKey& ticket) {
    return cancellationPrefix + spaced(invoice) + " (" + spaced(ticket) + ")";
}

/// Not numbered when the comment names no invoice.
inline DocumentKey cancelledInvoice(const QString& comment) {
    if (!comment.startsWith(cancellationPrefix))
        return {};
    return documentNamedIn(comment.mid(cancellationPrefix.size()), numberWidth + 1);
}

} // namespace noctar
