#include "daemon/stock/movement_cost.hpp"

#include "daemon/stock/on_hand.hpp"

namespace noctar {

costs::UnitCost costByCriterion(BatchMemory& memory, qint64 product, costs::CostCriterion criterion, QDate date) {
    if (criterion != costs::CostCriterion::Fifo)
        return costs::costByCriterion(memory, product, criterion, date);
    // Counting the stock on hand reads every movement of the day, the batch's invoices' among them.
    return fifoCost(memory, product, date);
}

void searchCostsAhead(BatchMemory& memory, std::span<const qint64> products, QDate date) {
    for (auto& [product, movements] : costs::costMovementsAhead(memory, products, date))
        memory.keepCostMovementsAhead(product, date, std::move(movements));
}

costs::UnitCost fifoCost(BatchMemory& memory, qint64 product, QDate date) {
    return costs::newestPurchasesCost(memory, product, date, stockOnHand(memory, product, date).quantity);
}

} // namespace noctar
