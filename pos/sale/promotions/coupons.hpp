#pragma once
#include "pos/sale/promotions/prize_draw.hpp"

#include <functional>

namespace pos {

struct Till;

/// Remembers, before the commit that stores a ticket's win, the print jobs of its coupons (`RememberedCoupons`): at
/// most `TopeCupones` for each win, the last one then saying how many more there are to claim. Not written down, the
/// win is not stored: the till ends as on a full disk of the database, saying so (db::StateNotWritten).
void rememberCouponsBefore(Till& till, const DocumentKey& ticket, const Win& win);

/// Prints the coupons remembered of a ticket's wins, each job forgotten once it is printed, and forgets those of any
/// other win of the ticket, which was not stored. `cancelled` is asked between the coupons of a print job, and true
/// ends that job there. A printer that fails on a job is told, and the job printed at the next start.
void printCoupons(Till& till, const DocumentKey& ticket, const std::vector<Win>& wins,
                  const std::function<bool()>& cancelled);

/// Tells whoever logs in of each ticket whose coupons the till remembers, as it stopped or its printer failed before
/// they came out, and prints those left, each job as a copy unless the printer says that its original never came out
/// or it was never handed over. A win that was not stored, or whose ticket is voided, is forgotten in silence.
void tellRememberedCoupons(Till& till);

} // namespace pos
