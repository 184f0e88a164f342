#pragma once
#include "pos/sale/promotions/prize_draw.hpp"

#include <functional>

namespace pos {

struct Till;

/// Prints the coupons of a ticket's wins, at most `TopeCupones` for each: the last one then says how many more there
/// are to claim. `cancelled` is asked between the coupons of a print job, and true ends that job there.
/// A printer that fails is tried again for each job, and the cashier is warned once.
void printCoupons(Till& till, const DocumentKey& ticket, const std::vector<Win>& wins,
                  const std::function<bool()>& cancelled);

} // namespace pos
