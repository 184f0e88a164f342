#pragma once
#include "ground/export/format.hpp"
#include "ground/export/listing.hpp"

namespace listing {

/// A 1-2-3 worksheet, Lotus1 or Lotus2, whose first row names the columns.
QByteArray lotusFile(const Listing& listing, Format format);

} // namespace listing
