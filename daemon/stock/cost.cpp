/*
 * Gives a product's unit cost in the national currency, its own and dollars, by sending the
 * request to the source that its criterion names. A replacement value that is missing or zero
 * sends a changed copy of the request through unitCostUnder() again, under the fallback criterion.
 */
#include "daemon/stock/cost.hpp"

#include "daemon/prices/dated_price.hpp"
#include "daemon/stock/movement_cost.hpp"
#include "daemon/stock/production_cost.hpp"
#include "ground/db/database.hpp"
#include "schema/stock.hpp"

namespace noctar {
namespace {

/// Asks once for each currency, since asking may trouble the operator.
costs::UnitCost inEachCurrency(int ownCurrency, const std::function<Decimal(int currency)>& costIn) {
    costs::UnitCost cost{.national = costIn(nationalCurrency)};
    // A product priced in dollars or in the national currency takes two calls of `costIn`; one in
    // a third currency takes three.
    cost.own = ownCurrency == nationalCurrency ? cost.national : costIn(ownCurrency);
    cost.dollars = ownCurrency == dollarCurrency ? cost.own : costIn(dollarCurrency);
    return cost;
}

costs::UnitCost listPrice(BatchMemory& memory, const CostRequest& request) {
    return inEachCurrency(memory.ownCurrency(request.product), [&](int currency) {
        return priceOnDate(memory, request.priceList, request.product, currency, request.date);
    });
}

costs::UnitCost replacementValue(BatchMemory& memory, CostRequest request) {
    const db::Row value = memory.context.db.from(VREPO)
                              .key(request.product)
                              .where(VREPO.VRepoFech <= request.date)
                              .orderBy(db::descending(VREPO.VRepoFech))
                              .first()
                              .value_or(db::Row(VREPO));
    // Without a row up to the date, the empty one stands in, with amount and currency 0. The
    // currency is what later tells a zero that was recorded from no record at all.
    const Decimal amount = value[VREPO.VRepoImpo];
    if (amount > 0)
        return inEachCurrency(memory.ownCurrency(request.product), [&](int currency) {
            return memory.convert(amount, value[VREPO.VRepoMone], currency, request.date);
        });

    // With no fallback given, a recorded zero goes on to the last purchase, and a missing record
    // to Unknown, which costs 0.
    const bool recordedAsZero = value[VREPO.VRepoMone] > 0;
    request.criterion =
        request.fallback.value_or(recordedAsZero ? costs::CostCriterion::LastPurchase : costs::CostCriterion::Unknown);
    // Replacement as its own fallback would come back here with the same request without end. A
    // negative amount gives zero cost and ignores the fallback.
    if (amount < 0 || request.criterion == costs::CostCriterion::Replacement)
        return {};
    return unitCostUnder(memory, request);
}

} // namespace

costs::UnitCost unitCostUnder(BatchMemory& memory, const CostRequest& request) {
    switch (request.criterion) {
    case costs::CostCriterion::LastPurchase:
    case costs::CostCriterion::Average:
    case costs::CostCriterion::Fifo: return costByCriterion(memory, request.product, request.criterion, request.date);
    case costs::CostCriterion::ListPrice: return listPrice(memory, request);
    // A production cost that cannot be given becomes zeros, which the caller cannot tell from a
    // cost of zero.
    case costs::CostCriterion::Production: return productionCost(memory, request).value_or(costs::UnitCost{});
    case costs::CostCriterion::Replacement: return replacementValue(memory, request);
    case costs::CostCriterion::LastImport:
    case costs::CostCriterion::Unknown: break;
    }
    return {};
}

} // namespace noctar
