#pragma once
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// A line as a cashier sees it.
struct ListedLine {
    SaleLine line;
    QString description; ///< blank when its product no longer exists
};

/// The stored lines of a sale in order, without the voided ones and the gifts.
std::vector<ListedLine> listedLines(Context& context, const DocumentKey& sale);

/// The unit price that a line is shown with, converted when it is in the other one of the two currencies of a till.
Decimal shownPrice(Context& context, const SaleLine& line, int currency);

/// What a line adds to a subtotal. Subtotals are only shown: what is paid comes from the stored lines.
Decimal shownAmount(Context& context, const SaleLine& line, int currency);

} // namespace pos
