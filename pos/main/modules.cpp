#include "pos/main/tillor.hpp"
#include "pos/menu/screens/menu_screen.hpp"
#include "pos/session/screens/session_screens.hpp"

namespace pos {

void addMainModules(Modules& modules) {
    modules.add("wkmenu", [](Till& till) { runSupervisorMenus(till, allModules()); });
    modules.add("wkselsuc", wkselsuc);
}

} // namespace pos
