#pragma once
#include "pos/till/modules.hpp"

namespace pos {

/// The login screen. It lets one user after another work in a mode, and returns when it is closed.
void serveLogins(Till& till, const Modules& modules);

} // namespace pos
