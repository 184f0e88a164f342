/*
 * Adds four closing and supervision screens to the till's modules, each as a name paired with a
 * function taking the till.
 */
#include "pos/till/modules.hpp"

#include "pos/cash/screens/day_close.hpp"
#include "pos/cash/screens/supervision.hpp"

namespace pos {

void addClosingModules(Modules& modules) {
    modules.add("pkcloses", printSupervisorCloseAsPages);
    modules.add("pkclosesant", printSupervisorCloseAsText);
    modules.add("wkcajas", showTillsInUse);
    modules.add("wsesiones", listDaySessions);
}

} // namespace pos
