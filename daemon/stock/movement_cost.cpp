#include "daemon/stock/movement_cost.hpp"

#include "daemon/stock/on_hand.hpp"

namespace noctar {

costs::UnitCost costByCriterion(Books& books, qint64 product, costs::CostCriterion criterion, QDate date) {
    if (criterion != costs::CostCriterion::Fifo)
        return costs::costByCriterion(books, product, criterion, date);
    // Counting the stock on hand reads every movement of the day, the batch's invoices' among them.
    return fifoCost(books, product, date);
}

void searchCostsAhead(Books& books, std::span<const qint64> products, QDate date) {
    for (auto& [product, movements] : costs::costMovementsAhead(books, products, date))
        books.keepCostMovementsAhead(product, date, std::move(movements));
}

costs::UnitCost fifoCost(Books& books, qint64 product, QDate date) {
    return costs::newestPurchasesCost(books, product, date, stockOnHand(books, product, date).quantity);
}

} // namespace noctar
