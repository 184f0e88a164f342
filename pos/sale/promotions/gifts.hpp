#pragma once
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// Appends a free line for each gift that the document's lines earn under the product promotions of that currency.
/// Each line earns by its own quantity, and nothing is merged.
void addGiftLines(Context& context, OpenDocument& document, int currency, const QDateTime& moment);

} // namespace pos
