#include "backoffice/policies/policies.hpp"

namespace backoffice {

void addPolicyModules(Modules& modules) {
    // Null and 0 both stand for no particular row.
    modules.add("tpoliti", [](Office& office) { tpoliti(office, office.argument().number().toInt()); });
    modules.add("tkplazo", [](Office& office) { tkplazo(office, office.argument().number().toInt()); });
}

} // namespace backoffice
