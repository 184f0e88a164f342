#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// The production maps: a header with the map's type and, on three tabs, how sizes, variants and colours of what is
/// made correspond to those of the input.
void mapsForm(Office& office);

/// Removes every size, variant and colour correspondence of the map, inside the caller's transaction.
void clearCorrespondences(db::Database& db, int map);

} // namespace backoffice
