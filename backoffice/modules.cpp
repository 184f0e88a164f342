/*
 * Builds the list that ties program names to the functions that run them. modules() starts from an
 * empty list, has the forms and then the prompts added to it, and returns it by value, so each
 * caller gets a list of its own.
 */
#include "backoffice/modules.hpp"

#include "backoffice/code_tables/code_tables.hpp"
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"

namespace backoffice {

namespace {

void addForms(Modules& modules) {
    // The one entry that needs a wrapper: it supplies an empty second argument and opens the form
    // in insert mode, whereas the functions below are registered as they are.
    modules.add("tcarpti", [](Office& office) { tcarpti(office, {}, forms::Mode::Insert); });
    modules.add("tcolor", tcolor);
    modules.add("telabor", telabor);
    modules.add("tempaqu", tempaqu);
    modules.add("tmarcas", tmarcas);
    modules.add("tmedida", tmedida);
    modules.add("torigen", torigen);
    modules.add("tprodgr", tprodgr);
    modules.add("ttalles", ttalles);
    modules.add("tvarian", tvarian);
}

// Each prompt is registered under the name of its own function, so renaming one means changing
// both.
void addPrompts(Modules& modules) {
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
    modules.add("wselmode", wselmode);
    modules.add("wselorig", wselorig);
    modules.add("wselprec", wselprec);
    modules.add("wseltalle", wseltalle);
    modules.add("wselvari", wselvari);
}

} // namespace

Modules modules() {
    Modules all;
    addForms(all);
    addPrompts(all);
    return all;
}

} // namespace backoffice
