#include "backoffice/models/models_form.hpp"
#include "backoffice/models/product_models_form.hpp"
#include "backoffice/prompts/products.hpp"

namespace backoffice {

void addModelModules(Modules& modules) {
    modules.add("tmodelo", [](Office& office) { tmodelo(office, office.argument().text()); });
    // Opened by itself, it first asks for the product.
    modules.add("tprdold", [](Office& office) {
        std::optional<qint64> product = office.argument().number().toInt64();
        if (*product == 0)
            product = wselprod(office, "   ");
        if (product && *product > 0)
            tprdold(office, *product);
    });
}

} // namespace backoffice
