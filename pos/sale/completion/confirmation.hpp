#pragma once
#include "pos/sale/document/sale.hpp"
#include "shared/core/context.hpp"

#include <functional>

namespace pos {

struct Till;

/// What one hand-over changed.
struct Confirmed {
    std::vector<DocumentKey> documents; ///< the fiscal ones
    QDateTime stamp;                    ///< that they were given
    bool financed = false;              ///< the ticket was confirmed too, and has an amount on credit
    bool ticketWasVoided = false;       ///< and so nothing changed
};

/// Confirms a ticket and its fiscal documents in one commit, stamped in the order in which the daemon must post them.
/// Whatever is confirmed already is left alone.
Confirmed handOver(Context& context, const DocumentKey& ticket);

enum class Vouchers { Print, Omit };

/// Signs the fiscal documents of a paid ticket, hands it over to the daemon with their signatures in one commit, and
/// only then prints.
/// False, and the cashier is told, when another till has voided the ticket meanwhile.
bool pkconf(Till& till, const DocumentKey& ticket, Vouchers vouchers);

/// Takes the payment of a pending ticket of a session with `pay`, then does what it came to: confirms the ticket and
/// prints its collection receipts, or voids it. The ticket is held for this workstation from the first payment to the
/// last commit, so that no other one pays it or voids it in between. Gives what became of the ticket: LeftPending also
/// when another workstation holds it, and the cashier has been told, or when it could be neither confirmed nor voided.
PaymentResult settlePayment(Till& till, const DocumentKey& ticket, const QString& session, Vouchers vouchers,
                            const std::function<PaymentResult()>& pay);

/// Moves a ticket and its fiscal documents, as far as they are not confirmed, to another cash session.
void moveToSession(Context& context, const DocumentKey& ticket, const QString& session);

} // namespace pos
