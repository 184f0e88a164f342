#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// Keeps the tax codes: each with its items, which say where its tax is posted, and its rates by date.
void taxCodesForm(Office& office);

} // namespace backoffice
