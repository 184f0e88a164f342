#pragma once
#include "pos/till/modules.hpp"

namespace pos {

/// Shows one menu and runs the modules chosen in it. Gives the number of the submenu chosen, or 0 to go back.
int showMenu(Till& till, const Modules& modules, int menu);

/// The supervisor's mode: walks the menus from their root until that is left.
void runSupervisorMenus(Till& till, const Modules& modules);

} // namespace pos
