#include "backoffice/policies/policies.hpp"

namespace backoffice {

void addPolicyModules(Modules& modules) {
    const QString group = "Condiciones de venta";
    // Null and 0 both stand for no particular row.
    modules.add("tpoliti", [](Office& office) { policiesForm(office, office.argument().number().toInt()); },
                {"Politicas Comerciales", group});
    modules.add("tkplazo", [](Office& office) { profilesForm(office, office.argument().number().toInt()); },
                {"Perfiles de Vencimientos", group});
}

} // namespace backoffice
