#pragma once
#include "ground/export/format.hpp"
#include "ground/export/listing.hpp"

namespace listing {

/// A binary workbook of one sheet whose first row names the columns: BIFF8 for Excel97, BIFF5 for Excel5.
QByteArray excelFile(const Listing& listing, Format format);

} // namespace listing
