#pragma once
#include "ground/export/format.hpp"

struct Context;

namespace backoffice {

/// Asks for the file and the format of an export. Empty when it is left without confirming.
std::optional<listing::Destination> askGridExportDestination(Context& context,
                                                             std::optional<listing::Format> fixed = {});

/// Gives every list of the context's desk its heading menu.
void offerGridExport(const Context& context);

} // namespace backoffice
