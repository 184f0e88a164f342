#pragma once
#include "ground/core/context.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/till/remembered_printout.hpp"
#include "schema/document_key.hpp"

#include <QDateTime>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace pos {

/// A voucher that a confirmation is to print.
struct VoucherToPrint {
    DocumentKey document;
    QString digest;    ///< of the CFE that the confirmation stores for the document; empty when it signs none
    bool sent = false; ///< its original handed to the printer, which may have printed it before the till stopped
    QString job; ///< by which the printer can tell whether the original came out, once sent; blank where it cannot
};

/// One copy of a paper of the sale besides its vouchers that a confirmation is to print: the acknowledgment that the
/// buyer of a financed sale signs, or the receipts of what the ticket collects. The till prints two of each.
struct PaperToPrint {
    enum class Kind { Acknowledgment, CollectionReceipts };
    Kind kind = Kind::Acknowledgment;
    int copy = 1;      ///< counted from 1
    bool sent = false; ///< handed to the printer, which may have printed it before the till stopped
    QString job;       ///< by which the printer can tell whether it came out, once sent; blank where it cannot

    [[nodiscard]] bool isTheSameAs(const PaperToPrint& other) const { return kind == other.kind && copy == other.copy; }
};

/// What of a confirmation's print-out is meant: one of its vouchers, or one copy of another paper.
using Printout = std::variant<DocumentKey, PaperToPrint>;

/// A confirmation that the till remembers from before its commit until its vouchers and papers are printed, in a small
/// file of its own (`StateFile`): a till that stops in between, killed, its power or its connection cut, finds out at
/// its next login what became of the sale, tells the cashier, and prints what was not, each by the one rule of
/// original or copy.
struct RememberedConfirmation {
    DocumentKey ticket; ///< none when the file was cut short in the line that named it
    /// Of the confirmation whose commit was sent and never answered, as `confirmTicket` stamps the documents: the
    /// ticket that it kept is stamped so many seconds later. Empty while nothing is known to have been sent.
    QDateTime stamp;
    std::vector<VoucherToPrint> vouchers;
    std::vector<PaperToPrint> papers; ///< printed after the vouchers
    /// False when the file ends in a line of it cut short, as a power cut may leave it: what that line said is not
    /// known, and neither are the vouchers after it. Kept when the file is written again.
    bool whole = true;
    /// The printer failed on one of its vouchers, which the till did not stop before it handed over.
    bool printerFailed = false;
    /// False in a file of a version that noted no papers: the sale's papers are then those that the sale calls for.
    bool papersNoted = true;
    /// What there was of the ticket's name in the line that was cut short, when it has none: "TICKAA 1" may have been
    /// TICKAA 1 or TICKAA 13.
    QString nameBegun;

    [[nodiscard]] bool wentUnanswered() const { return stamp.isValid(); }
    [[nodiscard]] bool isNamed() const { return ticket.isNumbered(); }
};

/// The file of the till's remembered confirmations, which may be written on any thread.
[[nodiscard]] StateFile confirmationsFile(const Context& context);

/// Adds a confirmation to those remembered, in place of one of the same ticket. False when the file could not be
/// written.
[[nodiscard]] bool rememberConfirmation(const StateFile& file, const RememberedConfirmation& confirmation);

/// Each one remembered, oldest first; empty when there is none. A file that was cut short where a confirmation's line
/// names its ticket gives that one unnamed, last, and a file left empty gives one that is all unknown.
[[nodiscard]] std::vector<RememberedConfirmation> recallConfirmations(const StateFile& file);

/// Writes the file again as it stands: false while it cannot be written.
[[nodiscard]] bool rememberAgain(const StateFile& file);

/// Forgets the confirmation of that ticket, or the unnamed one. False when it is still remembered.
bool forgetConfirmation(const StateFile& file, const DocumentKey& ticket);

/// Notes that voucher or paper of the ticket's confirmation as handed to the printer under the name of that `job`, just
/// before it is: a till that stops before it has forgotten it asks the printer whether it came out, and prints it again
/// as a copy unless it did not. Of a copy the note keeps what it said of the original, whatever becomes of the copy.
/// False when it could not be written: it is then not to be handed over, as the next start would print it again.
[[nodiscard]] bool rememberSent(const StateFile& file, const DocumentKey& ticket, const Printout& printout,
                                const QString& job, report::PrintedAs copy);

/// Changes the note of that voucher or paper of the ticket's confirmation, whose printer's failure is the
/// confirmation's, and writes the file again: false when it could not be written, or does not name it.
bool changeNote(const StateFile& file, const DocumentKey& ticket, const Printout& printout,
                const std::function<void(PrintoutNote&)>& change);

/// Notes that the printer failed on that voucher or paper of the ticket's confirmation, which did not come out: the
/// next start prints it again, and says why; as the original, unless it was a copy.
void rememberPrinterFailure(const StateFile& file, const DocumentKey& ticket, const Printout& printout,
                            report::PrintedAs copy);

/// Notes that the printer can no longer tell whether that voucher or paper of the ticket's confirmation came out: it
/// stays noted as handed over, and the next start says that the printer failed on it.
void rememberInDoubt(const StateFile& file, const DocumentKey& ticket, const Printout& printout);
/// Forgets that voucher or paper of the ticket's confirmation, once it is printed, and the confirmation with the last
/// of them.
void forgetPrinted(const StateFile& file, const DocumentKey& ticket, const Printout& printout);

} // namespace pos
