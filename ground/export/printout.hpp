#pragma once
#include "ground/export/listing.hpp"
#include "ground/report/document.hpp"

namespace listing {

/// Every row on A4 sheets, with the column names on each. A wide listing turns the sheet, and then makes the type
/// smaller.
report::Document printout(const Listing& listing, const QDateTime& now, NumberStyle numbers);

} // namespace listing
