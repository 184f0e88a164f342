#pragma once
#include "daemon/dispatcher/dispatcher.hpp"

namespace noctar {

/// The daemon's whole life: binds its user to this workstation, polls until it is told to stop, and unbinds.
/// False when it did not run because another daemon is registered.
bool runDaemon(Context& context, Console& console, const RunMode& mode);

/// Records which user works at this workstation, 0 for nobody, and registers a workstation that is new.
void recordWorkstationUser(Context& context, int user);

} // namespace noctar
