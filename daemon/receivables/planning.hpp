#pragma once
#include "daemon/receivables/calendar.hpp"
#include "daemon/receivables/due_rows.hpp"

#include <span>

namespace noctar {

/// One line of a document, as far as its due dates go.
struct PlannedLine {
    Decimal amount; ///< with VAT
    int profile = 0;
    QString priority = {};     ///< the letter of the product's subfamily
    DocumentKey credited = {}; ///< on a credit note, the invoice that the line corrects
};

/// The document whose due dates are planned, and the customer who owes them.
struct PlannedDocument {
    DocumentKey key;
    int customer = 0;
    QDate date;
};

/// The due dates of a document's lines. Each line is spread over the instalments of its profile: as the document's own
/// due dates, or as payments of the invoice that it credits; a line that credits more than that invoice still owes is
/// left unplanned. Lines share a row by date and due type, and each row is rounded once. The rows are for a caller that
/// writes them with others and then completes each with accumulated().
std::vector<db::Row> planDueDates(BatchMemory& memory, const PlannedDocument& document,
                                  std::span<const PlannedLine> lines);

/// The class letter of a profile's payment medium; blank when it has none.
QString paymentClassOf(BatchMemory& memory, int profile);

} // namespace noctar
