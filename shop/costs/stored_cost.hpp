#pragma once
#include "shop/costs/source.hpp"
#include "shop/costs/unit_cost.hpp"

#include <map>
#include <span>

// The costs that a product's stored movements give. None is rounded, and each is 0 when nothing is found.
namespace costs {

/// The last purchase, last import or average cost of a product at a date: the stored cost of the newest movement
/// that gives one. When the preferences ask for costs to be recomputed, the movements are replayed instead, and any
/// criterion but the purchases' gives the average. Otherwise any other criterion costs nothing here: the first in,
/// first out counts the stock on hand, which is the daemon's, and the rest are costed from elsewhere.
UnitCost costByCriterion(Source& source, qint64 product, CostCriterion criterion, QDate date);

/// costByCriterion() of each of several products, as it would be for each alone, in fewer statements.
std::map<qint64, UnitCost> costByCriterion(Source& source, std::span<const qint64> products, CostCriterion criterion,
                                           QDate date);

/// What costByCriterion() of several products on a day under the preferences' criterion reads first, by product, for a
/// caller that keeps it: see Source::costMovementsAhead(). Empty when that criterion is not searched so.
std::map<qint64, std::vector<db::Row>> costMovementsAhead(Source& source, std::span<const qint64> products, QDate date);

/// Whether a stock movement can be the one that a product's stored cost is found in, under any criterion: a purchase,
/// or one that carries an average. A search that gave up without a cost would not give up again once one is written.
bool canGiveCost(const db::Row& movement);

/// The unit cost of a quantity taken from the newest purchases; what they do not cover costs nothing.
/// A quantity that is not above 0 gets the last purchase cost.
UnitCost newestPurchasesCost(Source& source, qint64 product, QDate date, Decimal quantity);

} // namespace costs
