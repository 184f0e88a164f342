#include "pos/till/modules.hpp"
#include "pos/templates/screens/template_screens.hpp"

namespace pos {

void addTemplateModules(Modules& modules) {
    modules.add("tkkavdef", editTemplateFields);
    modules.add("wkedit", editTemplateFiles);
    // The supervisor's menu may name the printer's test, which has nothing to do.
    modules.add("ptestimp", [](Till&) {});
}

} // namespace pos
