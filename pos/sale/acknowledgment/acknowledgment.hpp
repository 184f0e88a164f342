#pragma once
#include "ground/core/context.hpp"
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// Prints the "conforme" that the buyer of a financed sale signs: one for each currency in which he owes.
/// Each copy is a job of its own. When one fails the cashier is warned, and no more are tried.
void printAcknowledgments(Context& context, const DocumentKey& ticket, int copies = 1);

/// The "conforme" of the sale, headed as a copy when it is one; empty when the buyer owes nothing. Stamps the ticket
/// when it has no stamp yet, as the paper states its moment.
[[nodiscard]] std::optional<report::Document> acknowledgmentOf(Context& context, const DocumentKey& ticket,
                                                               report::PrintedAs printed = report::PrintedAs::Original);

} // namespace pos
