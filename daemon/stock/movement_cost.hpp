#pragma once
#include "daemon/books/books.hpp"
#include "daemon/stock/criterion.hpp"
#include "daemon/stock/unit_cost.hpp"

#include <map>
#include <span>

// The costs that follow from a product's movements. None is rounded, and each is 0 when nothing is found.
namespace noctar {

/// The last purchase, average or FIFO cost of a product at a date.
UnitCost pgetcosy(Books& books, qint64 product, CostCriterion criterion, QDate date);

/// pgetcosy() of each of several products, as it would be for each alone, in fewer statements.
std::map<qint64, UnitCost> pgetcosy(Books& books, std::span<const qint64> products, CostCriterion criterion,
                                    QDate date);

/// Searches ahead, for the sales that a batch is about to post, what pgetcosy() of several products on a day under the
/// batch's criterion searches first, and keeps it in the batch's books for their documents: each searched its own.
/// Nothing that a batch posts changes what the search finds: a sale's movements and a credit note's carry no average,
/// and none of them is a purchase, so that they are passed over on the way to the purchase or average that decides.
void searchCostsAhead(Books& books, std::span<const qint64> products, QDate date);

/// Whether a stock movement can be the one that a product's stored cost is found in, under any criterion: a purchase,
/// or one that carries an average. A search that gave up without a cost would not give up again once one is written.
bool canGiveCost(const db::Row& movement);

/// The unit cost of a quantity taken from the newest purchases; what they do not cover costs nothing.
/// A quantity that is not above 0 gets the last purchase cost.
UnitCost pgetfifk(Books& books, qint64 product, QDate date, Decimal quantity);

/// The FIFO unit cost of the stock on hand at the close of a date.
UnitCost pgetcosfifo(Books& books, qint64 product, QDate date);

} // namespace noctar
