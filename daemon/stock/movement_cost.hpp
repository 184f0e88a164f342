#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "shop/costs/stored_cost.hpp"

#include <span>

// The costs that the daemon takes from a product's movements. None is rounded, and each is 0 when nothing is found.
namespace noctar {

/// The last purchase, average or FIFO cost of a product at a date: the stored costs as costs::costByCriterion() finds
/// them, and for FIFO the stock on hand costed at the newest purchases.
costs::UnitCost costByCriterion(BatchMemory& memory, qint64 product, costs::CostCriterion criterion, QDate date);

/// Searches ahead, for the sales that a batch is about to post, what costs::costByCriterion() of several products on a
/// day under the batch's criterion searches first, and keeps it in the batch's memory for their documents: each
/// searched its own. Nothing that a batch posts changes what the search finds: a sale's movements and a credit note's
/// carry no average, and none of them is a purchase, so that they are passed over on the way to the purchase or average
/// that decides.
void searchCostsAhead(BatchMemory& memory, std::span<const qint64> products, QDate date);

/// The FIFO unit cost of the stock on hand at the close of a date.
costs::UnitCost fifoCost(BatchMemory& memory, qint64 product, QDate date);

} // namespace noctar
