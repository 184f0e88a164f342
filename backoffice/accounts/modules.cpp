/*
 * Registers the tax code, chart of accounts and currency forms under one shared menu group,
 * pairing each module name with its function and title.
 */
#include "backoffice/accounts/chart_of_accounts.hpp"
#include "backoffice/accounts/currencies.hpp"
#include "backoffice/accounts/tax_codes.hpp"

namespace backoffice {

void addAccountModules(Modules& modules) {
    const QString group = "Contabilidad";
    modules.add("tivas", taxCodesForm, {"Impuestos y Retenciones", group});
    modules.add("tplanct", chartOfAccountsForm, {"Plan de cuentas", group});
    modules.add("tpmoned", currenciesForm, {"Moneda Parametrizada", group});
}

} // namespace backoffice
