#pragma once
#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

namespace pos {

/// Prints one copy of a ticket's payment receipts: one for each line that collects money or carries a reference.
void pkinterv2015(Context& context, const DocumentKey& ticket);

} // namespace pos
