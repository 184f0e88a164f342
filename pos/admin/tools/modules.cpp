/*
 * Registers three supervisor tools under short text keys in the Modules passed in.
 */
#include "pos/till/modules.hpp"

#include "pos/admin/tools/tools.hpp"

namespace pos {

void addToolModules(Modules& modules) {
    modules.add("wkaudito", browseAuditTrail);
    modules.add("wksql", runStatements);
    modules.add("wkbrowse", askTableToBrowse);
}

} // namespace pos
