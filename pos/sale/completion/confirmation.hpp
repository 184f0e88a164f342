#pragma once
#include "ground/core/context.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/issue.hpp"
#include "pos/sale/document/sale.hpp"

#include <functional>

namespace pos {

struct Till;

/// What one hand-over changed.
struct Confirmed {
    std::vector<DocumentKey> documents; ///< the fiscal ones
    QDateTime stamp;                    ///< that they were given
    bool financed = false;              ///< the ticket was confirmed too, and has an amount on credit of either sign
    bool ticketWasVoided = false;       ///< and so nothing changed
};

/// Confirms a ticket and its fiscal documents in one commit, stamped in the order in which the daemon must post them.
/// Whatever is confirmed already is left alone.
Confirmed handOver(Context& context, const DocumentKey& ticket);

/// What a confirmation prints besides the collection receipts. A sale that ends at the till prints its vouchers and
/// the acknowledgment of its credit. A pending ticket picked up later prints no acknowledgment, and the vouchers of the
/// documents that it signs: one signed before was printed when it was first confirmed.
enum class Printing { VouchersAndAcknowledgment, UnprintedVouchers };

/// A fiscal document read to be signed, with its signature until that is stored, or why it has none.
struct Signing {
    DocumentKey key;
    std::optional<FiscalDocument> document; ///< what its voucher must print
    std::optional<SignedCfe> cfe;
    std::optional<CfeFailure> failure;
};

/// The fiscal documents of a pending ticket that were still unsigned, read and signed before its confirmation: nothing
/// is stored, and the cashier is told nothing, until `confirmTicket`.
struct Signings {
    QDate day;                      ///< on which they were signed, whose values their CFEs state
    std::vector<Signing> documents; ///< in key order, up to the first whose figures disagree
    bool remembered = false;        ///< the confirmation that is to store them is, with their digests
};

Signings signFiscalDocuments(Till& till, const DocumentKey& ticket);

/// Signs the fiscal documents of a paid ticket, unless they were signed today ahead of it, hands it over to the daemon
/// with their signatures in one commit, and prints once the screen that follows has been painted. The confirmation is
/// remembered in the till's file (`RememberedConfirmation`) from before its commit until its vouchers are printed,
/// unless the signings say that it is already.
/// False, and the cashier is told, when another till has voided the ticket meanwhile or a document's figures disagree.
bool confirmTicket(Till& till, const DocumentKey& ticket, Printing printing, std::optional<Signings> signedAhead = {});

/// Prints the vouchers that the till held back as it could not note them (`Till::heldVouchers`), now that it may: with
/// the next sale's, as its confirmation has just written the till's file, and as the cashier leaves the till.
void printHeldVouchers(Till& till);

/// Tells whoever logs in what became of each sale whose confirmation the till remembers from before its commit, as it
/// stopped before it printed what the confirmation kept: killed, its power or its connection cut, its commit perhaps
/// unanswered. Prints the vouchers of each that was kept and not printed, each forgotten once printed, and forgets
/// the others once told. Nothing when there is none.
void tellRememberedConfirmations(Till& till);

/// Tells whoever logs in of the sale that the till was entering or taking the payment of when it stopped, should it
/// have stayed pending, unless its confirmation is remembered, which tells of it.
void tellLeftPending(Till& till, const DocumentKey& ticket);

/// Takes the payment of a pending ticket of a session with `pay`, then does what it came to: confirms the ticket and
/// prints its collection receipts, or voids it. The ticket is held for this workstation from the first payment to the
/// last commit, so that no other one pays it or voids it in between. Gives what became of the ticket: LeftPending also
/// when another workstation holds it, and the cashier has been told, or when it could be neither confirmed nor voided.
/// `pay` is handed work to do while the cashier is taking the payment: the ticket's documents are signed meanwhile.
PaymentResult settlePayment(Till& till, const DocumentKey& ticket, const QString& session, Printing printing,
                            const std::function<PaymentResult(const std::function<void()>& meanwhile)>& pay);

/// Moves a ticket and its fiscal documents, as far as they are not confirmed, to another cash session.
void moveToSession(Context& context, const DocumentKey& ticket, const QString& session);

} // namespace pos
