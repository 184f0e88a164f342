/*
 * Registers the code table forms under one menu group. Functions that take the office alone are
 * passed as they are, while the two with further parameters are wrapped in lambdas.
 */
#include "backoffice/code_tables/code_tables.hpp"

namespace backoffice {

void addCodeTableModules(Modules& modules) {
    const QString group = "Tablas de códigos";
    modules.add("tcarpti", [](Office& office) { folderTypesForm(office, {}, forms::Mode::Insert); },
                {"Tipos de carpetas", group});
    modules.add("tcolor", coloursForm, {"Color", group});
    modules.add("telabor", elaboratingSectionsForm, {"Elaboración", group});
    modules.add("tempaqu", packingsForm, {"Empaque", group});
    modules.add("tmarcas", brandsForm, {"Marcas", group});
    modules.add("tmedida", unitsOfMeasureForm, {"Medidas", group});
    modules.add("torigen", originsForm, {"Origenes", group});
    modules.add("tprodgr", productGroupsForm, {"Grupos", group});
    // The module's argument becomes the code; 0 opens the form on all lines of business.
    modules.add("tramos", [](Office& office) { linesOfBusinessForm(office, office.argument().number().toInt()); },
                {"Ramos", group});
    modules.add("ttalles", sizesForm, {"Talles", group});
    modules.add("tvarian", variantsForm, {"Variantes", group});
}

} // namespace backoffice
