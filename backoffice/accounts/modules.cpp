#include "backoffice/accounts/chart_of_accounts.hpp"
#include "backoffice/accounts/currencies.hpp"
#include "backoffice/accounts/tax_codes.hpp"

namespace backoffice {

void addAccountModules(Modules& modules) {
    const QString group = "Contabilidad";
    modules.add("tivas", tivas, {"Impuestos y Retenciones", group});
    modules.add("tplanct", tplanct, {"Plan de cuentas", group});
    modules.add("tpmoned", tpmoned, {"Moneda Parametrizada", group});
}

} // namespace backoffice
