#pragma once
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

struct Till;

/// Voids a stored line; a collection order that it had taken becomes collectable again.
/// With `authoriser` 0 a supervisor is asked. Gives who authorised it, so that one permission can cover several
/// lines; empty when the line was not voided.
std::optional<int> voidStoredLine(Till& till, int authoriser, const DocumentKey& sale, int lineNumber);

/// Whether voiding a line of this sale is a supervisor's business: it is in tickets and invoices, not in orders.
bool voidsNeedSupervisor(const DocumentKey& sale);

} // namespace pos
