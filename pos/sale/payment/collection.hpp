#pragma once
#include "pos/sale/document/sale_header.hpp"

namespace pos {

struct Till;

/// Marks a collection order as collected and makes a pending ticket of one line for it, in one commit.
/// Empty, with nothing written and the cashier told why, when the order cannot be collected now.
std::optional<DocumentKey> openCollectionTicket(Till& till, const DocumentKey& order, const QString& session);

/// The ticket that took a collection order, whether alone or among other lines. Voided ones do not count.
std::optional<SaleHeader> ticketOfCollectionOrder(Context& context, const DocumentKey& order);

} // namespace pos
