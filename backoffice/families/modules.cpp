/*
 * Registers the two family screens; each turns its call's argument into a whole family code, and 0
 * opens the first with the family free.
 */
#include "backoffice/families/families_form.hpp"

namespace backoffice {

void addFamilyModules(Modules& modules) {
    const QString group = "Familias";
    modules.add("tfamili", [](Office& office) { familiesForm(office, office.argument().number().toInt()); },
                {"Familias y SubFamilias", group});
    modules.add("tfamipa", [](Office& office) { subfamilyCommissionsForm(office, office.argument().number().toInt()); },
                {"Familia Parametrizada", group});
}

} // namespace backoffice
