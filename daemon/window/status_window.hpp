#pragma once
#include "daemon/dispatcher/dispatcher.hpp"

namespace noctar {

/// Runs the daemon inside its status window, on the context's desk. False when another daemon is registered.
bool runInWindow(Context& context, const RunMode& mode, const std::function<bool()>& terminating);

} // namespace noctar
