#include "backoffice/families/families_form.hpp"

namespace backoffice {

void addFamilyModules(Modules& modules) {
    modules.add("tfamili", [](Office& office) { tfamili(office, office.argument().number().toInt()); });
    modules.add("tfamipa", [](Office& office) { tfamipa(office, office.argument().number().toInt()); });
}

} // namespace backoffice
