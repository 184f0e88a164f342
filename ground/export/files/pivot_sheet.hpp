#pragma once
#include "ground/export/files/workbook.hpp"
#include "ground/export/listing.hpp"

namespace listing {

/// What a pivot table shows of the rows, worked out: its page fields, headings, rows of values and totals, each a row
/// of cells. No spreadsheet library writes a pivot table itself, so the sheet holds this summary.
std::vector<std::vector<Value>> pivotCells(const Listing& listing, const PivotTable& table);

/// Adds the table's sheet to the workbook.
void writePivotSheet(Workbook& workbook, const Listing& listing, const PivotTable& table);

} // namespace listing
