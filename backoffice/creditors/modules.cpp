#include "backoffice/creditors/creditor_form.hpp"

namespace backoffice {

void addCreditorModules(Modules& modules) {
    modules.add("tacreed", tacreed);
}

} // namespace backoffice
