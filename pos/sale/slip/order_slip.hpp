#pragma once
#include "ground/core/context.hpp"
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// One copy of the slip of an order or a container return, headed as a copy when it is one. The label tells the
/// copies apart.
[[nodiscard]] report::Document orderSlip(Context& context, const DocumentKey& document, const QString& copyLabel = {},
                                         report::PrintedAs printed = report::PrintedAs::Original);

} // namespace pos
