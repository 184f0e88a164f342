/*
 * Registers the product form and the replication filter, both taking their code from the office's
 * argument; opened from here, the filter's answer is dropped.
 */
#include "backoffice/products/product_form.hpp"

namespace backoffice {

void addProductModules(Modules& modules) {
    const QString group = "Productos";
    modules.add("tprdnew", [](Office& office) { productForm(office, office.argument().number().toInt64()); },
                {"Nuevo Producto", group});
    modules.add("wfiltro", [](Office& office) { askReplicationFilter(office, office.argument().number().toInt64()); },
                {"Filtrar productos...", group});
}

} // namespace backoffice
