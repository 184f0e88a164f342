#include "backoffice/code_tables/code_tables.hpp"

namespace backoffice {

void addCodeTableModules(Modules& modules) {
    modules.add("tcarpti", [](Office& office) { tcarpti(office, {}, forms::Mode::Insert); });
    modules.add("tcolor", tcolor);
    modules.add("telabor", telabor);
    modules.add("tempaqu", tempaqu);
    modules.add("tmarcas", tmarcas);
    modules.add("tmedida", tmedida);
    modules.add("torigen", torigen);
    modules.add("tprodgr", tprodgr);
    modules.add("tramos", [](Office& office) { tramos(office, office.argument().number().toInt()); });
    modules.add("ttalles", ttalles);
    modules.add("tvarian", tvarian);
}

} // namespace backoffice
