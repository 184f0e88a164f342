#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// The families and, below the one shown, its subfamilies. 0 leaves the family free; another code fixes it.
void familiesForm(Office& office, int family = 0);

/// The subfamilies of one family, whose commission percentage alone may be changed here.
void subfamilyCommissionsForm(Office& office, int family);

} // namespace backoffice
