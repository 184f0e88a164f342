#pragma once
#include "ground/core/context.hpp"
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// One copy of a ticket's payment receipts, one for each line that collects money or carries a reference, headed as a
/// copy when it is one; empty when no line of the ticket has a receipt.
[[nodiscard]] std::optional<report::Document>
collectionReceiptsOf(Context& context, const DocumentKey& ticket,
                     report::PrintedAs printed = report::PrintedAs::Original);

} // namespace pos
