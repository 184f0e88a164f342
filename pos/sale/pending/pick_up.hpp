#pragma once
#include "schema/document_key.hpp"

// The ways to the payment screen other than finishing a sale. None prints the acknowledgment of a credit, and a
// voucher prints only for a fiscal document signed on the way.
namespace pos {

struct Till;

/// Resumes a pending ticket of a session, until it is paid, voided or left pending again.
/// A ticket that is no longer pending is refused, and the person is told.
void resumePendingTicket(Till& till, const DocumentKey& ticket, const QString& session);

/// Discards the payment of a confirmed ticket that the daemon has not posted, and takes it again.
void retakePayment(Till& till, const DocumentKey& ticket, const QString& session);

/// Collects a collection order with a ticket of its own in that session.
void collectOrderWithTicket(Till& till, const DocumentKey& order, const QString& session);

} // namespace pos
