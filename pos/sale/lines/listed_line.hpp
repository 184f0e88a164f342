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

/// Whether a sale whose other lines come to `others`, in national currency, can take the line: its amount and the
/// sale's with it must fit the columns that a sale's totals are written to, as wide as those of the payments and the
/// documents that follow. A line that they cannot hold would end the sale when its totals are written, long after the
/// line was entered, so it is refused when it is entered or changed.
bool saleCanHold(Context& context, const SaleLine& line, Decimal others);

} // namespace pos
