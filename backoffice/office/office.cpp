#include "backoffice/office/office.hpp"

#include "schema/company.hpp"
#include "schema/preferences.hpp"
#include "shared/db/database.hpp"

namespace backoffice {

void Office::open(const QString& module, const Value& argument) {
    const Modules::Module* run = modules_.find(module);
    if (!run) {
        person.warn("Módulo no Definido");
        return;
    }
    // A form asked for again from below itself, by its own prompt's Agregar for one, is already there to go back to.
    if (isOpen(module))
        return;
    Office inner = *this;
    inner.open_ << module;
    inner.argument_ = argument;
    (*run)(inner);
}

bool pvprepre(Context& context) {
    return context.db.findOrBlank(PREFVE, ownRow)[PREFVE.PrefBeHave] == "F";
}

} // namespace backoffice
