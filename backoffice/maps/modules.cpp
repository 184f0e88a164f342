/*
 * Registers the maps form directly, since it needs only the office.
 */
#include "backoffice/maps/map_form.hpp"

namespace backoffice {

void addMapModules(Modules& modules) {
    modules.add("tmapa", mapsForm, {"Mapa", "Mapas"});
}

} // namespace backoffice
