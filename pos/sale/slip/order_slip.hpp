#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Prints one copy of the slip of an order or a container return. The label tells the copies apart.
void printOrderSlip(Context& context, const DocumentKey& document, const QString& copyLabel = {});

} // namespace pos
