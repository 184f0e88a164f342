/*
 * Registers the creditors form as "tacreed" in the "Acreedores" group.
 */
#include "backoffice/creditors/creditor_form.hpp"

namespace backoffice {

void addCreditorModules(Modules& modules) {
    const QString group = "Acreedores";
    modules.add("tacreed", creditorsForm, {"Acreedores", group});
}

} // namespace backoffice
