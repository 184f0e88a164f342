#pragma once
#include "pos/sale/document/sale.hpp"
#include "shared/core/context.hpp"

namespace pos {

struct Till;

/// What one hand-over changed.
struct Confirmed {
    std::vector<DocumentKey> documents; ///< the fiscal ones
    bool financed = false;              ///< the ticket was confirmed too, and has an amount on credit
    bool ticketWasVoided = false;       ///< and so nothing changed
};

/// Confirms a ticket and its fiscal documents in one commit, stamped in the order in which the daemon must post them.
/// Whatever is confirmed already is left alone.
Confirmed handOver(Context& context, const DocumentKey& ticket);

enum class Vouchers { Print, Omit };

/// Signs the fiscal documents of a paid ticket, hands it over to the daemon, and only then prints.
/// False, and the cashier is told, when another till has voided the ticket meanwhile.
bool pkconf(Till& till, const DocumentKey& ticket, Vouchers vouchers);

/// Does with a pending ticket of a session what its payment came to: confirms it and prints its collection receipts,
/// or voids it. False when it did neither.
bool concludePayment(Till& till, const DocumentKey& ticket, const QString& session, PaymentResult result,
                     Vouchers vouchers);

/// Moves a ticket and its fiscal documents, as far as they are not confirmed, to another cash session.
void moveToSession(Context& context, const DocumentKey& ticket, const QString& session);

} // namespace pos
