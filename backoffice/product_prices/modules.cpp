#include "backoffice/product_prices/product_prices_form.hpp"
#include "backoffice/prompts/products.hpp"

namespace backoffice {

void addProductPriceModules(Modules& modules) {
    // Opened by itself, it first asks for the product.
    modules.add("tprecpa", [](Office& office) {
        std::optional<qint64> product = office.argument().number().toInt64();
        if (*product == 0)
            product = wselprod(office, "VEN");
        if (product && *product > 0)
            tprecpa(office, *product);
    });
}

} // namespace backoffice
