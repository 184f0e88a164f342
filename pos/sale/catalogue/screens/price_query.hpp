#pragma once

namespace pos {

struct Till;

/// Shows what the products of a price list cost right now, promotions included.
void wklista(Till& till);

} // namespace pos
