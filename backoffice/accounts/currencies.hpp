#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Keeps the currencies.
void tpmoned(Office& office);

} // namespace backoffice
