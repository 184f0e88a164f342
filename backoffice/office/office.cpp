#include "backoffice/office/office.hpp"

#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/money.hpp"
#include "schema/preferences.hpp"
#include "shop/prices/vat.hpp"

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

bool pricesForced(Context& context) {
    return context.db.findOrBlank(PREFVE, ownRow)[PREFVE.PrefBeHave] == "F";
}

QString vatCaption(Context& context, int vat) {
    const std::optional<db::Row> row = context.db.find(IVAS, vat);
    if (!row)
        return {};
    const Decimal rate = prices::vatRate(context, vat, context.clock.today());
    return (*row)[IVAS.Des_res_iv].trimmed() + ' ' + rate.format(2, tillNumbers) + " %";
}

} // namespace backoffice
