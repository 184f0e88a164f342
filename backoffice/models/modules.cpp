/*
 * Registers the models form, opened on the model code in the argument, and the form for one
 * product's models and factory codes.
 */
#include "backoffice/models/models_form.hpp"
#include "backoffice/models/product_models_form.hpp"
#include "backoffice/prompts/products.hpp"

namespace backoffice {

void addModelModules(Modules& modules) {
    modules.add("tmodelo", [](Office& office) { modelsForm(office, office.argument().text()); },
                {"Modelos", "Productos"});
    modules.add("tprdold",
                [](Office& office) {
                    // Without a product the module ends here and no form is opened.
                    if (const std::optional<qint64> product = productOpened(office, "   "))
                        productModelsForm(office, *product);
                },
                {"Modelos y Cod. de Fabrica", "Productos"});
}

} // namespace backoffice
