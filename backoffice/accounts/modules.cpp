#include "backoffice/accounts/chart_of_accounts.hpp"
#include "backoffice/accounts/currencies.hpp"
#include "backoffice/accounts/tax_codes.hpp"

namespace backoffice {

void addAccountModules(Modules& modules) {
    modules.add("tivas", tivas);
    modules.add("tplanct", tplanct);
    modules.add("tpmoned", tpmoned);
}

} // namespace backoffice
