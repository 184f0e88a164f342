#include "pos/till/modules.hpp"

#include "pos/admin/tools/tools.hpp"

namespace pos {

void addToolModules(Modules& modules) {
    modules.add("wkaudito", wkaudito);
    modules.add("wksql", wksql);
    modules.add("wkbrowse", wkbrowse);
}

} // namespace pos
