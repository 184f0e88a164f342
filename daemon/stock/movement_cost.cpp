#include "daemon/stock/movement_cost.hpp"

#include "daemon/stock/average_cost.hpp"
#include "daemon/stock/movement_kinds.hpp"
#include "shared/db/database.hpp"

namespace noctar {
namespace {

constexpr char importFolder[] = "CIMP";

db::Query newestFirst(db::Query movements) {
    return movements.orderBy(db::descending(STKMOV.StkMFech), STKMOV.StkMOriCan).orderByKey();
}

db::Query oldestFirst(db::Query movements) {
    return movements.orderBy(STKMOV.StkMFech, db::descending(STKMOV.StkMOriCan)).orderByKey();
}

bool isGoodsEntry(const db::Row& movement) {
    return movement[STKMOV.StkMTipo].startsWith(goodsEntryType);
}

bool isPurchase(const db::Row& movement) {
    return movement[STKMOV.StkMLogCan] > 0 && (movement[STKMOV.SisCod] == systems::purchases || isGoodsEntry(movement));
}

/// Goes back through a product's movements for the newest that carries a positive national cost. It gives up after
/// so many movements, and is then left with the last cost that it met.
class StoredCostSearch {
public:
    StoredCostSearch(db::Database& db, qint64 product, CostCriterion criterion)
        : db_(db), product_(product), criterion_(criterion) {}

    UnitCost upTo(QDate date) {
        const QDate monthBack = date.addMonths(-1);
        const QDate halfYearBack = date.addMonths(-6);
        if (endsInWindow(monthBack, date, 150) || endsInWindow(halfYearBack, monthBack, 300))
            return cost_;
        constexpr int mostExamined = 451;
        walk(newestFirst(movements(STKMOV.StkMFech <= halfYearBack)).limit(mostExamined - examined_).all());
        return cost_;
    }

private:
    db::Query movements(const db::Condition& condition) const {
        return db_.from(STKMOV).where(STKMOV.Cod_prod == product_ && condition);
    }

    bool endsInWindow(QDate from, QDate to, int patience) {
        const db::Condition window = db::between(STKMOV.StkMFech, from, to);
        walk(decisiveRows(window));
        if (!cost_.national.isZero())
            return true;
        examined_ += movements(window).count();
        return examined_ > patience;
    }

    /// The few rows of a window that can decide the result. The sales between them are only counted, never fetched.
    std::vector<db::Row> decisiveRows(const db::Condition& window) const {
        if (criterion_ != CostCriterion::Average)
            return newestFirst(movements(window && STKMOV.StkMLogCan > 0)).all();
        const std::vector<db::Row> found = newestFirst(movements(window && STKMOV.StkMCMNPon > 0)).limit(1).all();
        return found.empty() ? oldestFirst(movements(window)).limit(1).all() : found;
    }

    void walk(const std::vector<db::Row>& rows) {
        for (const db::Row& movement : rows) {
            if (criterion_ == CostCriterion::Average)
                cost_ = {movement[STKMOV.StkMCMNPon], movement[STKMOV.StkMCMOPon], movement[STKMOV.StkMCUSPon]};
            else if (isPurchase(movement) && !isExcludedEntry(movement))
                cost_ = costOf(movement);
            if (cost_.national > 0)
                return;
        }
    }

    bool isExcludedEntry(const db::Row& movement) const {
        return criterion_ == CostCriterion::LastImport && isGoodsEntry(movement) &&
               db_.from(TRASIE).key(movement[STKMOV.StkMTipo], movement[STKMOV.StkMNro]).value(TRASIE.CarpTipo) !=
                   importFolder;
    }

    db::Database& db_;
    qint64 product_;
    CostCriterion criterion_;
    UnitCost cost_;
    int examined_ = 0;
};

UnitCost recomputedCost(Books& books, qint64 product, bool lastPurchase, QDate date) {
    const StockValuation valuation = pcalc2015(books.context, product, date);
    const auto [national, dollars] = lastPurchase ? valuation.lastPurchase : valuation.average;
    const int own = books.ownCurrency(product);
    return {national, own == dollarCurrency ? dollars : books.convert(national, nationalCurrency, own, date), dollars};
}

} // namespace

UnitCost pgetcosy(Books& books, qint64 product, CostCriterion criterion, QDate date) {
    if (criterion == CostCriterion::Fifo)
        return pgetcosfifo(books, product, date);
    const bool lastPurchase = criterion == CostCriterion::LastPurchase || criterion == CostCriterion::LastImport;
    if (books.recomputesCosts())
        return recomputedCost(books, product, lastPurchase, date);
    if (!lastPurchase && criterion != CostCriterion::Average)
        return {};
    return StoredCostSearch(books.context.db, product, criterion).upTo(date);
}

UnitCost pgetfifk(Books& books, qint64 product, QDate date, Decimal quantity) {
    if (quantity <= 0)
        return pgetcosy(books, product, CostCriterion::LastPurchase, date);

    db::Query entries = newestFirst(books.context.db.from(STKMOV).where(
        STKMOV.Cod_prod == product && STKMOV.StkMFech <= date && STKMOV.StkMLogCan > 0));
    // The newest purchase or two nearly always do, so the older ones are fetched only when they fall short.
    for (int depth = 4;; depth *= 16) {
        const std::vector<db::Row> rows = entries.limit(depth).all();
        UnitCost total;
        Decimal uncovered = quantity;
        for (const db::Row& movement : rows) {
            const Decimal portion = isPurchase(movement) ? std::min(uncovered, movement[STKMOV.StkMLogCan]) : 0;
            total = total + costOf(movement) * portion;
            uncovered -= portion;
        }
        if (uncovered.isZero() || std::ssize(rows) < depth)
            return total / quantity;
    }
}

UnitCost pgetcosfifo(Books& books, qint64 product, QDate date) {
    return pgetfifk(books, product, date, pstkprod(books, product, date).quantity);
}

} // namespace noctar
