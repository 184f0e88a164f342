#pragma once
#include "ground/export/listing.hpp"

#include <variant>

// What the file formats have in common.
namespace listing {

/// A value as spreadsheets hold it: a date is a count of days, and the empty date or text is nothing.
using SheetCell = std::variant<std::monostate, bool, double, QString>;

/// What a spreadsheet would alter, a number of over 15 whole digits or a date before March 1900, goes as text.
SheetCell sheetCell(const Value& value);

/// In characters: enough for the column's name and for each of its values as a spreadsheet shows them.
std::vector<int> sheetWidths(const Listing& listing);

/// Blanks in place of tabs, line ends and other control characters.
QString onOneLine(QString text);

/// Throws Failure for a listing that has more than a format can hold: no row is ever left out in silence.
void requireRoom(const Listing& listing, int mostRows, int mostColumns);

} // namespace listing
