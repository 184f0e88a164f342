#pragma once
#include "ground/export/format.hpp"

namespace pos {

struct Till;

/// Asks where the rows of a report are to go: a file, the printer or the screen. Empty when cancelled.
std::optional<listing::Destination> askExportDestination(Till& till, std::optional<listing::Format> fixed = {});

/// The till's dialog for the export of a grid.
inline std::optional<listing::Destination> askGridExportDestination(Till& till) {
    return askExportDestination(till);
}

/// Gives every list of the till its heading menu.
void offerGridExport(Till& till);

} // namespace pos
