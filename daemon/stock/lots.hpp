#pragma once
#include "daemon/stock/movement.hpp"

namespace noctar {

/// Applies the pending lot and pallet allocations of a movement's line, at the movement's depot.
/// Account 0 takes those of every account.
void applyLotAllocations(Context& context, const StockMovement& movement);

} // namespace noctar
