#include "backoffice/models/models_form.hpp"

namespace backoffice {

void addModelModules(Modules& modules) {
    modules.add("tmodelo", [](Office& office) { tmodelo(office, office.argument().text()); });
}

} // namespace backoffice
