#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "shop/costs/criterion.hpp"
#include "shop/costs/unit_cost.hpp"

#include <vector>

namespace noctar {

struct CostRequest {
    qint64 product = 0;
    QDate date;
    costs::CostCriterion criterion = costs::CostCriterion::Unknown;
    /// Serves a product without a replacement value. With Production, Replacement here is tried first on each material.
    std::optional<costs::CostCriterion> fallback;
    int priceList = 0; ///< for ListPrice

    // For Production.
    bool withLabour = false;
    QDate formulaDate;               ///< chooses the version of the process; empty for the one in force at `date`
    std::vector<qint64> materialFor; ///< the products, being costed now, that this one goes into
};

/// What one unit of a product cost at a date under a criterion, unrounded; 0 when that gives no cost.
costs::UnitCost unitCostUnder(BatchMemory& memory, const CostRequest& request);

} // namespace noctar
