/*
 * Registers the review of the day's sales and the pending tickets list.
 */
#include "pos/till/modules.hpp"

#include "pos/sale/review/review.hpp"

namespace pos {

void addReviewModules(Modules& modules) {
    modules.add("wkventa", reviewDaySales);
    modules.add("wpend2", listAllPendingTickets);
}

} // namespace pos
