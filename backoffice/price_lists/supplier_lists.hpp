#pragma once
#include "ground/core/context.hpp"

namespace backoffice {

/// Deletes a supplier's purchase price list with its products and their dated prices, all or nothing. A sale price
/// list, a code that names no list, and 0 are left alone. Joins the caller's transaction when there is one.
void deletePurchaseList(Context& context, int list);

} // namespace backoffice
