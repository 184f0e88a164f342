#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Every form and prompt of the back office that can be opened by name.
Modules modules();

} // namespace backoffice
