#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// "Precios de un Producto": a product's row in each list that holds it and its dated prices there. The rows in the
/// lists are made elsewhere; here they are only gone through, priced and deleted.
void productPricesForm(Office& office, qint64 product);

} // namespace backoffice
