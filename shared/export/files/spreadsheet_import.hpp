#pragma once
#include "shared/core/context.hpp"
#include "shared/export/listing.hpp"

namespace listing {

/// The cells of a sheet, row by row from its first; a missing cell is null. Texts, numbers, dates and date-times.
using Cells = std::vector<std::vector<Value>>;

/// The first sheet of an .xlsx or .xls workbook, or of a tab-delimited text in Windows-1252. Empty when the file
/// cannot be read as such.
std::optional<Cells> readSheet(const QString& path);

/// Reads the first sheet of a workbook into a listing: row 1 names the columns and the first value under each gives
/// its type; the rows below become the listing's, up to the first row of blank cells, and the listing stands on its
/// first row. A text column is as wide as its longest value, and 30 at least. False, with the listing untouched, when
/// the file is missing or cannot be read.
bool fromexcel(Context& context, const QString& path, Listing& cursor);

} // namespace listing
