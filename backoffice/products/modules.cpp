#include "backoffice/products/product_form.hpp"

namespace backoffice {

void addProductModules(Modules& modules) {
    modules.add("tprdnew", [](Office& office) { tprdnew(office, office.argument().number().toInt64()); });
    modules.add("wfiltro", [](Office& office) { wfiltro(office, office.argument().number().toInt64()); });
}

} // namespace backoffice
