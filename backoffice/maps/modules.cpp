#include "backoffice/maps/map_form.hpp"

namespace backoffice {

void addMapModules(Modules& modules) {
    modules.add("tmapa", tmapa, {"Mapa", "Mapas"});
}

} // namespace backoffice
