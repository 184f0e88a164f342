#pragma once
#include "backoffice/office/office.hpp"
#include "shop/prices/list_price.hpp"

namespace backoffice {

/// Tells which price is missing and takes it, for this once or into the list. 0 when the operator gives none.
prices::UnitPrice askMissingPrice(Office& office, const prices::MissingPrice& missing);

/// Asks for a net unit price in the wanted currency, and stores nothing. 0 when the operator leaves.
Decimal askNetPrice(Context& context, const prices::MissingPrice& missing);

} // namespace backoffice
