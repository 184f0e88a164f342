#pragma once
#include "ground/export/files/workbook.hpp"
#include "ground/export/listing.hpp"

struct Context;

namespace listing {

/// Fills the workbook's sheet: the layout's texts, the column names, the rows and the totals.
void writeDataSheet(Workbook& workbook, const Listing& listing);

/// Opens the listing in the desktop's spreadsheet application. False, after a message, when that cannot be started.
/// Throws Failure when the workbook cannot be written.
bool toExcel(Context& context, const Listing& listing, const QString& sheetName = {});

} // namespace listing
