#pragma once
#include "ground/export/format.hpp"
#include "ground/export/listing.hpp"

namespace listing {

/// Writes the listing in one of the file formats, whole or not at all, and returns the file's path. Throws Failure.
QString writeFile(const Listing& listing, const Destination& destination, QDate today);

} // namespace listing
