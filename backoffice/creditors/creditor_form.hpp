#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Maintains the creditors: their identification, address, accounting treatment, purchase price lists and the dated
/// history of their account status.
void creditorsForm(Office& office);

} // namespace backoffice
