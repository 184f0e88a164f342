#pragma once

namespace pos {

struct Till;

/// Shows what the products of a price list cost right now, promotions included.
void showPriceList(Till& till);

} // namespace pos
