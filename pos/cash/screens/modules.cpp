#include "pos/till/modules.hpp"

#include "pos/cash/screens/day_close.hpp"
#include "pos/cash/screens/supervision.hpp"

namespace pos {

void addClosingModules(Modules& modules) {
    modules.add("pkcloses", pkcloses);
    modules.add("pkclosesant", pkclosesant);
    modules.add("wkcajas", wkcajas);
    modules.add("wsesiones", wsesiones);
}

} // namespace pos
