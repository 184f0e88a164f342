#pragma once
#include "ground/core/context.hpp"
#include "ground/export/listing.hpp"

namespace listing {

/// The cells of a sheet, row by row from its first; a missing cell is null. Texts, numbers, dates and date-times.
using Cells = std::vector<std::vector<Value>>;

/// A sheet's cells, or why the file gave none.
struct Sheet {
    std::optional<Cells> cells;
    QString failure; ///< in Spanish, for the person; blank when the cells were read
};

/// The first sheet of an .xlsx or .xls workbook, or of a tab-delimited text in Windows-1252. No cells when the file
/// cannot be read as such, or passes one of the bounds that keep a hostile file from taking the machine's memory or
/// time: each part of a workbook unzipped to 32 MB, and to 100 times its zipped size once past its first MB; 2,000,000
/// cells, counted up to the last of each row; 1,000,000 shared texts; 64,000,000 letters in the texts of all cells
/// together, a shared text counted in each cell that shows it, and kept once; a text file of 32 MB, with lines of 1024
/// columns.
/// The failure names the bound. An .xls workbook is read in a process of its own, limited in memory and time, so that a
/// damaged or hostile one ends in a failure that says so.
Sheet readSheet(const QString& path);

/// Reads the first sheet of a workbook into a listing: row 1 names the columns and the first value under each gives
/// its type; the rows below become the listing's, up to the first row of blank cells, and the listing stands on its
/// first row. A text column is as wide as its longest value, and 30 at least. False, with the listing untouched and the
/// person told why, when the file is missing or cannot be read.
bool importSheet(Context& context, const QString& path, Listing& cursor);

} // namespace listing
