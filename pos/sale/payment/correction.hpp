#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Whether a ticket counts as a return: it belongs to a document other than itself.
bool isReturnTicket(Context& context, const DocumentKey& ticket);

/// Makes a confirmed ticket and its fiscal documents pending again, without the payments that a till recorded, and
/// notes in the audit trail that the user corrected its payment, in one commit. False, with nothing written, and the
/// person is told why, for a return, for anything but a ticket, and once it has been posted.
bool reopenPayment(Context& context, const DocumentKey& ticket, int user);

} // namespace pos
