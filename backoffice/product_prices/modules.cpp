/*
 * Registers the price form as "tprecpa": productOpened yields the product from the office and
 * "VEN", and without one the module ends without opening anything.
 */
#include "backoffice/product_prices/product_prices_form.hpp"
#include "backoffice/prompts/products.hpp"

namespace backoffice {

void addProductPriceModules(Modules& modules) {
    modules.add("tprecpa",
                [](Office& office) {
                    if (const std::optional<qint64> product = productOpened(office, "VEN"))
                        productPricesForm(office, *product);
                },
                {"Precios de un Producto", "Productos"});
}

} // namespace backoffice
