/*
 * Registers four screens under the names that start them. The supervisor's menus also need the
 * module list, so a lambda builds it when they start.
 */
#include "pos/main/tillor.hpp"
#include "pos/menu/screens/menu_screen.hpp"
#include "pos/sale/catalogue/screens/price_query.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "pos/session/screens/session_screens.hpp"

namespace pos {

void addMainModules(Modules& modules) {
    modules.add("wkmenu", [](Till& till) { runSupervisorMenus(till, allModules()); });
    modules.add("wkwait2015", runWaitScreen);
    modules.add("wklista", showPriceList);
    modules.add("wkselsuc", pickBranch);
}

} // namespace pos
