#pragma once
#include "pos/till/remembered_printout.hpp"
#include "schema/document_key.hpp"

#include <QStringList>

namespace pos {

struct Till;

/// One slip of an order or a container return that the till remembers from before the commit that stores the
/// document until the slip is printed, in a small file of its own (`StateFile`): a till that stops in between tells at
/// its next login that the document was stored, so that nobody enters it twice, and prints the slips left, each by the
/// one rule of original or copy.
struct RememberedOrderSlip {
    DocumentKey document;
    QString label; ///< that tells the slip from the document's others: "CLIENTE", "EMPAQUE", or blank for its only one
    PrintoutNote note;
};

/// The labels of the slips that the till prints of a document that it stores: the customer's and the packer's of an
/// order, the only one, unlabelled, of a medical service's order or a container return.
[[nodiscard]] QStringList orderSlipLabels(const Till& till, const DocumentKey& document);

/// Remembers, before the commit that stores the document, each of the slips that it prints (`orderSlipLabels`). Not
/// written down, the document is not stored: the till ends as on a full disk of the database, saying so
/// (db::StateNotWritten).
void rememberOrderSlipsBefore(Till& till, const DocumentKey& document);

/// Forgets the slips of a document that was not stored.
void forgetOrderSlips(Till& till, const DocumentKey& document);

/// Prints the slips remembered of a document that is stored, each forgotten once it is printed.
void printOrderSlips(Till& till, const DocumentKey& document);

/// Tells whoever logs in of each stored document whose slips the till remembers, as it stopped or its printer failed
/// before they came out, and prints those left, each as a copy unless the printer says that its original never came
/// out or it was never handed over. A document that was not stored, or is voided, is forgotten in silence: a sale's
/// lines left without a header are told of as an unfinished sale.
void tellRememberedOrderSlips(Till& till);

/// Each one remembered, oldest first; empty when there is none.
[[nodiscard]] std::vector<RememberedOrderSlip> recallOrderSlips(const Context& context);

} // namespace pos
