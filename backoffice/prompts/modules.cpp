#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "backoffice/prompts/terms.hpp"

namespace backoffice {

void addPromptModules(Modules& modules) {
    modules.add("wselacre", wselacre);
    modules.add("wselcolr", wselcolr);
    modules.add("wselctipo", wselctipo);
    modules.add("wselelab", wselelab);
    modules.add("wselempa", wselempa);
    modules.add("wselfami", wselfami);
    modules.add("wselgrup", wselgrup);
    modules.add("wselimpu", wselimpu);
    modules.add("wseliva", wseliva);
    modules.add("wselmapa", wselmapa);
    modules.add("wselmark", wselmark);
    modules.add("wselmedi", wselmedi);
    modules.add("wselmone", wselmone);
    modules.add("wselmpag", wselmpag);
    modules.add("wselmode", wselmode);
    modules.add("wselorig", wselorig);
    modules.add("wselplaz", wselplaz);
    modules.add("wselpoco", wselpoco);
    modules.add("wselprec", wselprec);
    modules.add("wselprod", [](Office& office) { wselprod(office, {}); });
    modules.add("wselprdmast", [](Office& office) { wselprdmast(office, office.argument().number().toInt64(), 1); });
    modules.add("wseltalle", wseltalle);
    modules.add("wselvari", wselvari);
}

} // namespace backoffice
