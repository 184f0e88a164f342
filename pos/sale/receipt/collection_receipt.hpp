#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Prints one copy of a ticket's payment receipts: one for each line that collects money or carries a reference.
void printCollectionReceipts(Context& context, const DocumentKey& ticket);

} // namespace pos
