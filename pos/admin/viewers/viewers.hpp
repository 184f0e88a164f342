#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Shows the lines of a ticket, and after them those of the fiscal documents made from it.
void showTicketLines(Context& context, const DocumentKey& sale);

/// Shows the instruments with which a ticket was paid.
void showTicketPayments(Context& context, const DocumentKey& sale);

} // namespace pos
