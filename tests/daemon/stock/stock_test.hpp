#pragma once
#include "daemon/stock/movement.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/shop/shop_test.hpp"

namespace noctar {

inline void PrintTo(const costs::UnitCost& cost, std::ostream* out) {
    *out << cost.national << " / " << cost.own << " / " << cost.dollars;
}

/// A shop with one stocked product, and the dollar at 40 on every day of the last three months.
struct StockTest : ShopTest {
    static constexpr qint64 yerba = 100;

    StockTest() {
        shop.product(yerba, "YERBA");
        for (const int days : {45, 90})
            shop.dollar(daysAgo(days)).official(40);
    }

    static QDate daysAgo(int days) { return today.addDays(-days); }
    static costs::UnitCost pesos(Decimal amount) { return {amount, amount, amount / 40}; }

    /// Each use sees the rows as they are by then.
    /// The memory of a batch of their own, which the next use ends: each use sees the rows as they are by then.
    BatchMemory& memory() {
        if (batch_)
            batch_->end();
        batch_.emplace(context);
        return batch_->memory();
    }

    StockMovement movement(const QString& system, const QString& type, Decimal quantity, Decimal unitAmount,
                           QDate date = today) {
        return {.system = system,
                .document = {type, ++lastNumber_},
                .line = 1,
                .account = 77,
                .date = date,
                .depot = 1,
                .product = yerba,
                .quantity = quantity,
                .unitAmount = unitAmount,
                .currency = nationalCurrency};
    }
    StockMovement sale(Decimal quantity, QDate date = today) {
        return movement(systems::sales, "FCDOTAA", -quantity, 150, date);
    }
    StockMovement purchase(Decimal quantity, Decimal cost, QDate date = today) {
        return movement(systems::purchases, "FCOM", quantity, cost, date);
    }

    /// Gives the row that it stored, or a blank one.
    db::Row post(const StockMovement& movement) {
        postStockMovement(memory(), movement);
        return db.from(STKMOV)
            .key(movement.system, movement.document.type, movement.document.number)
            .first()
            .value_or(db::Row(STKMOV));
    }

private:
    std::optional<TestBatch> batch_;
    int lastNumber_ = 0;
};

} // namespace noctar
