#include "backoffice/code_tables/code_tables.hpp"

namespace backoffice {

void addCodeTableModules(Modules& modules) {
    const QString group = "Tablas de códigos";
    modules.add("tcarpti", [](Office& office) { tcarpti(office, {}, forms::Mode::Insert); },
                {"Tipos de carpetas", group});
    modules.add("tcolor", tcolor, {"Color", group});
    modules.add("telabor", telabor, {"Elaboración", group});
    modules.add("tempaqu", tempaqu, {"Empaque", group});
    modules.add("tmarcas", tmarcas, {"Marcas", group});
    modules.add("tmedida", tmedida, {"Medidas", group});
    modules.add("torigen", torigen, {"Origenes", group});
    modules.add("tprodgr", tprodgr, {"Grupos", group});
    modules.add("tramos", [](Office& office) { tramos(office, office.argument().number().toInt()); }, {"Ramos", group});
    modules.add("ttalles", ttalles, {"Talles", group});
    modules.add("tvarian", tvarian, {"Variantes", group});
}

} // namespace backoffice
