#pragma once
#include "backoffice/office/office.hpp"
#include "shop/prices/list_price.hpp"

namespace backoffice {

inline constexpr qint64 anyProduct = 0;

/// The form of a price list, one of its products and that product's dated prices. A new price is always dated `date`.
/// When the price of that date was written here, it gives that price per unit, in the list's currency; otherwise 0.
prices::UnitPrice priceListForm(Office& office, int list, qint64 product, QDate date);

} // namespace backoffice
