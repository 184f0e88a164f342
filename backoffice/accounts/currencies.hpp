#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Keeps the currencies.
void currenciesForm(Office& office);

} // namespace backoffice
