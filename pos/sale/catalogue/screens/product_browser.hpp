#pragma once
#include <QtGlobal>

#include <optional>

namespace pos {

struct Till;

/// Lists the products with their prices in a list, and gives the internal code of the one chosen.
std::optional<qint64> browseProducts(Till& till, int priceList);

/// Asks for the internal code of a product, offering the browser. It does not check that the product exists.
std::optional<qint64> askInternalCode(Till& till, int priceList);

} // namespace pos
