#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "backoffice/prompts/references.hpp"
#include "backoffice/prompts/terms.hpp"

namespace backoffice {

void addPromptModules(Modules& modules) {
    modules.add("wselacre", wselacre);
    modules.add("wselcolr", wselcolr);
    modules.add("wselcpre", wselcpre);
    modules.add("wselctipo", wselctipo);
    modules.add("wselcust", wselcust);
    modules.add("wseldpto", wseldpto);
    modules.add("wselelab", wselelab);
    modules.add("wselempa", wselempa);
    modules.add("wselfami", wselfami);
    modules.add("wselgrup", wselgrup);
    modules.add("wselimpu", wselimpu);
    modules.add("wseliva", wseliva);
    modules.add("wselloc", wselloc);
    modules.add("wselmapa", wselmapa);
    modules.add("wselmark", wselmark);
    modules.add("wselmedi", wselmedi);
    modules.add("wselmone", wselmone);
    modules.add("wselmpag", wselmpag);
    modules.add("wselmode", wselmode);
    modules.add("wselorig", wselorig);
    modules.add("wselplaz", wselplaz);
    modules.add("wselpoco", wselpoco);
    modules.add("wselpais", wselpais);
    modules.add("wselprec", wselprec);
    modules.add("wselrubro", wselrubro);
    modules.add("wselprod", [](Office& office) { wselprod(office, {}); });
    modules.add("wselprdmast", [](Office& office) { wselprdmast(office, office.argument().number().toInt64(), 1); });
    modules.add("wselramo", wselramo);
    modules.add("wseltalle", wseltalle);
    modules.add("wselvari", wselvari);
    modules.add("wselzona", wselzona);
    modules.add("wverpadr", wverpadr);
}

} // namespace backoffice
