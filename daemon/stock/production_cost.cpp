/*
 * Works out the cost of making one unit from its bill of materials, one level at a time. Each
 * material is costed through unitCostUnder() with a request derived from that of the whole, which
 * carries the products above it so that a circular formula ends the search. Labour of this level
 * is added when asked, and the own-currency figure is derived last from the totals.
 */
#include "daemon/stock/production_cost.hpp"

#include "daemon/stock/bill_of_materials.hpp"
#include "daemon/stock/labour.hpp"
#include "ground/db/database.hpp"
#include "schema/production.hpp"

#include <algorithm>

namespace noctar {
namespace {

CostRequest requestFor(const BillLine& line, const CostRequest& whole, QDate version) {
    CostRequest material{.product = line.material,
                         .date = whole.date,
                         .criterion = line.criterion.value_or(costs::CostCriterion::Unknown),
                         .priceList = line.priceList,
                         .withLabour = whole.withLabour,
                         .formulaDate = line.revision.isNull() ? version : line.revision,
                         .materialFor = whole.materialFor};
    // Each material gets its own copy of the chain. If A needs B and B needs A, the request for
    // the inner A holds A and B, and productionCost() gives up there.
    material.materialFor.push_back(whole.product);
    // A whole that falls back on replacement cost puts it first for its materials, and the line's
    // own criterion, if it has one, becomes the fallback.
    if (whole.fallback == costs::CostCriterion::Replacement && line.criterion != costs::CostCriterion::Replacement) {
        material.criterion = costs::CostCriterion::Replacement;
        material.fallback = line.criterion;
    }
    return material;
}

/// In national currency.
Decimal labourCost(Context& context, qint64 product, QDate version) {
    Decimal cost;
    for (const db::Row& activity : context.db.from(ZHORAS)
                                       .key(product, QString(costedProcess), version)
                                       .join(ACTIVI, ACTIVI.ActiCod == ZHORAS.ActiCod)
                                       .orderByKey()
                                       .all()) {
        const Decimal hourValue = hourCost(context, activity[ACTIVI.Cod_cargo]);
        if (hourValue <= 0)
            continue;
        const Decimal times = scaledTo(1, activity[ZHORAS.PrPrHabCan], activity[ZHORAS.PrPrHabRef]);
        const int seconds = (activity[ACTIVI.ActiHs] * 60 + activity[ACTIVI.ActiMin]) * 60 + activity[ACTIVI.ActiSeg];
        // An hour at 40 with a percentage of 50 is worth 60; a 15-minute activity is 900 seconds,
        // and with times at 2 it adds 60 * 2 * 900 / 3600 = 30.
        cost += hourValue * (100 + activity[ZHORAS.PrPrHabPct]) / 100 * times * seconds / 3600;
    }
    return cost;
}

} // namespace

std::optional<costs::UnitCost> productionCost(BatchMemory& memory, const CostRequest& request) {
    if (std::ranges::count(request.materialFor, request.product) > 0)
        return {};
    const bool dated = !request.formulaDate.isNull();
    const BillOfMaterials bill = billOfMaterialsFor(memory.context, request.product, 1,
                                                    dated ? request.formulaDate : request.date, BillDepth::OneLevel);
    if (bill.fault != BillOfMaterials::Fault::None)
        return {};

    // Amounts are converted at the rate of the requested formula date, or of the bill's version
    // when none was requested.
    const auto fromNational = [&](Decimal amount, int currency) {
        return memory.convert(amount, nationalCurrency, currency, dated ? request.formulaDate : bill.version);
    };
    costs::UnitCost cost;
    for (const BillLine& line : bill.lines) {
        if (line.consumed <= 0)
            continue;
        const costs::UnitCost material =
            unitCostUnder(memory, requestFor(line, request, bill.version)) * line.costFactor;
        // A material without a national cost adds nothing in any currency, and the rest are still
        // summed.
        if (material.national > 0)
            cost = cost + material * line.consumed;
    }
    if (request.withLabour) {
        const Decimal labour = labourCost(memory.context, request.product, bill.version);
        cost.national += labour;
        cost.dollars += fromNational(labour, dollarCurrency);
    }
    // Each material has an own currency of its own, so theirs cannot be added up.
    const int ownCurrency = memory.ownCurrency(request.product);
    cost.own = ownCurrency == dollarCurrency ? cost.dollars : fromNational(cost.national, ownCurrency);
    return cost;
}

} // namespace noctar
