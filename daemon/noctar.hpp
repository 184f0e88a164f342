#pragma once
#include "daemon/window/status_window.hpp"

namespace noctar {

/// The program Noctar: the daemon or, given a module's name, that screen of the back office alone. Its settings are in
/// noctar.ini, in the working folder. Gives the exit code.
int run(int argc, char** argv);

/// The back office as the daemon's window opens it: the forms of its menu that the workstation's user holds once the
/// daemon is bound to it, and the form that takes a missing price.
BackOffice backOffice(Context& context);

} // namespace noctar
