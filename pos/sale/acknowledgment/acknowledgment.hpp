#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Prints the "conforme" that the buyer of a financed sale signs: one for each currency in which he owes.
/// Each copy is a job of its own. When one fails the cashier is warned, and no more are tried.
void printAcknowledgments(Context& context, const DocumentKey& ticket, int copies = 1);

} // namespace pos
