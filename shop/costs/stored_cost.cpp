#include "shop/costs/stored_cost.hpp"

#include "ground/db/database.hpp"
#include "schema/products.hpp"
#include "shop/costs/average_cost.hpp"
#include "shop/costs/movement_kinds.hpp"

#include <algorithm>
#include <optional>

namespace costs {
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

/// The movements that enter stock, through STKMOV's index of them alone: a product's purchases are a few among its
/// sales, which the search would otherwise pass over one by one. The zero is written into the statement, as the
/// index's condition is, on PostgreSQL too: bound, it had the server read every movement of the product's newest date
/// with an entry, and a best seller that is returned every day moves hundreds of times a day.
db::Condition entersStock() {
    return db::isPositive(STKMOV.StkMLogCan);
}

bool isPurchase(const db::Row& movement) {
    return movement[STKMOV.StkMLogCan] > 0 && (movement[STKMOV.SisCod] == systems::purchases || isGoodsEntry(movement));
}

/// isPurchase() as a condition, along the index of the movements that enter stock. A product's returns enter stock too,
/// and a best seller's are many a day, each carrying no cost for the last purchase: looking for the newest entry, the
/// search met the day's returns and then walked every entry of the month before them.
db::Condition purchases() {
    return entersStock() && (STKMOV.SisCod == systems::purchases || db::startsWith(STKMOV.StkMTipo, goodsEntryType));
}

/// What the search walks the movements for: those that can give its cost.
db::Condition givesCost(CostCriterion criterion) {
    return criterion == CostCriterion::Average ? STKMOV.StkMCMNPon > 0 : purchases();
}

/// Goes back through a product's movements for the newest that carries a positive national cost. It gives up after
/// so many movements, and is then left with the last cost that it met.
class StoredCostSearch {
public:
    StoredCostSearch(Source& source, qint64 product, CostCriterion criterion)
        : source_(source), db_(source.database()), product_(product), criterion_(criterion) {}

    /// A search that finds no cost is remembered for the day: what the day adds after it are sales and returns that
    /// carry none, which only use up its patience sooner, and writing a movement that can give one forgets it.
    UnitCost upTo(QDate date) {
        searchBack(date);
        if (isCostless(cost_))
            source_.rememberSearchWithoutCost(product_, date, criterion_);
        return cost_;
    }

private:
    void searchBack(QDate date) {
        const QDate monthBack = date.addMonths(-1);
        const QDate halfYearBack = date.addMonths(-6);
        if (endsInWindow(monthBack, date, 150) || endsInWindow(halfYearBack, monthBack, 300))
            return;
        constexpr int mostExamined = 451;
        // Within so many of the newest, which of them the walk meets is the database's to say.
        walk(newestFirst(movements(STKMOV.StkMFech <= halfYearBack)).limit(mostExamined - examined_).all());
    }

    db::Query movements(const db::Condition& condition) const {
        return db_.from(STKMOV).where(STKMOV.Cod_prod == product_ && condition);
    }

    // Only the few rows that can decide the result are fetched; the sales between them are just counted.
    // The movements of a window are counted only as far as the patience left: one more tells that it has run out,
    // which is all that the search asks of the rest, however many a best seller has.
    bool endsInWindow(QDate from, QDate to, int patience) {
        const db::Condition window = db::between(STKMOV.StkMFech, from, to);
        const int countedAtMost = patience - examined_ + 1;
        if (criterion_ == CostCriterion::Average)
            searchAverages(window, countedAtMost);
        else
            searchPurchases(window, countedAtMost);
        return !cost_.national.isZero() || examined_ > patience;
    }

    void searchPurchases(const db::Condition& window, int countedAtMost) {
        walkNewestFirst(window, purchases());
        if (cost_.national.isZero())
            examined_ += movements(window).limit(countedAtMost).count();
    }

    void searchAverages(const db::Condition& window, int countedAtMost) {
        constexpr int theFirstDecides = 1;
        if (walkNewestFirst(window, STKMOV.StkMCMNPon > 0, theFirstDecides))
            return;
        const int rows = movements(window).limit(countedAtMost).count();
        examined_ += rows;
        // The oldest movement of the window gives the cost that the search is left with.
        if (rows > 0)
            walk(oldestFirst(movements(window)).limit(1).all());
    }

    static bool isCostless(const UnitCost& cost) {
        return cost.national.isZero() && cost.own.isZero() && cost.dollars.isZero();
    }

    /// Walks the movements of a window that pass a test, newest first, and tells whether there were any. Sorting them
    /// by date and sequence would read every movement of the window, where the index, read backwards, finds the newest
    /// date with one that passes at once; the movements of that date nearly always end the walk.
    bool walkNewestFirst(const db::Condition& window, const db::Condition& passes, std::optional<int> enough = {}) {
        const auto newestDate = db::valueOf(movements(window && passes), db::max(STKMOV.StkMFech));
        db::Query ofThatDate = newestFirst(movements(passes && STKMOV.StkMFech == newestDate));
        if (enough)
            ofThatDate.limit(*enough);
        const std::vector<db::Row> newest = ofThatDate.all();
        walk(newest);
        if (!newest.empty() && cost_.national <= 0)
            walk(newestFirst(movements(window && passes && STKMOV.StkMFech < newestDate)).all());
        return !newest.empty();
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

    Source& source_;
    db::Database& db_;
    qint64 product_;
    CostCriterion criterion_;
    UnitCost cost_;
    int examined_ = 0;
};

/// The newest date in the last month of each product's movements that pass, the products by those dates; a product
/// that has none is left out. The database finds each walking back from `date` along the product's movements by date
/// and stopping at the first that passes, a probe of the index for each product; for a purchase, along the movements
/// that enter stock alone, whose first is the one. Grouped, it would read the whole month of each product, and a best
/// seller moves every day. Inside the subquery STKMOV is the subquery's own.
std::map<QDate, std::vector<qint64>> newestCostDates(db::Database& db, std::span<const qint64> products,
                                                     CostCriterion criterion, QDate date) {
    const db::Condition passes = givesCost(criterion);
    const QDate monthBack = date.addMonths(-1);
    const auto newestDate = db::valueOf(db.from(STKMOV).where(STKMOV.Cod_prod == PRODUC.Cod_prod &&
                                                              db::between(STKMOV.StkMFech, monthBack, date) && passes),
                                        db::max(STKMOV.StkMFech));
    std::map<QDate, std::vector<qint64>> productsByDate;
    for (const db::Row& product :
         db.from(PRODUC)
             .where(db::in(PRODUC.Cod_prod, std::vector<qint64>(products.begin(), products.end())))
             .select(PRODUC.Cod_prod)
             .with(newestDate)
             .all()) {
        // None reads as the empty date, long before the month.
        if (const QDate newest = product[newestDate]; newest >= monthBack)
            productsByDate[newest].push_back(product[PRODUC.Cod_prod]);
    }
    return productsByDate;
}

/// The first step of StoredCostSearch for many products at once: the movements of each product's newest date in the
/// last month that can give its cost, by product, in the order in which the search walks them. Read alone, each
/// product would take a statement of its own; together they take two, whatever the history. A product that they leave
/// without a cost goes through the whole search.
std::map<qint64, std::vector<db::Row>> newestCostMovements(db::Database& db, std::span<const qint64> products,
                                                           CostCriterion criterion, QDate date) {
    const db::Condition passes = givesCost(criterion);
    const std::map<QDate, std::vector<qint64>> productsByDate = newestCostDates(db, products, criterion, date);
    if (productsByDate.empty())
        return {};
    // Then the movements of those dates, each date's products together: through the index, as many probes as there
    // are products, where one statement joining the dates to the movements had the server read the whole table.
    db::Condition onTheirDates;
    for (const auto& [newestDate, ofThatDate] : productsByDate)
        onTheirDates = onTheirDates || (STKMOV.StkMFech == newestDate && db::in(STKMOV.Cod_prod, ofThatDate));
    const auto rows =
        db.from(STKMOV)
            .where(onTheirDates && passes)
            .select(STKMOV.Cod_prod, STKMOV.SisCod, STKMOV.StkMTipo, STKMOV.StkMLogCan, STKMOV.StkMCMNUCo,
                    STKMOV.StkMCMOUCo, STKMOV.StkMCUSUCo, STKMOV.StkMCMNPon, STKMOV.StkMCMOPon, STKMOV.StkMCUSPon)
            // Within a product's one date, as newestFirst() orders them; the key that breaks ties is STKMOV's.
            .orderBy(STKMOV.Cod_prod, STKMOV.StkMOriCan, STKMOV.SisCod, STKMOV.StkMTipo, STKMOV.StkMNro,
                     STKMOV.StkMCuen, STKMOV.StkMLin, STKMOV.Cod_deposi);
    std::map<qint64, std::vector<db::Row>> found;
    for (db::Row& movement : rows.all())
        found[movement[STKMOV.Cod_prod]].push_back(std::move(movement));
    return found;
}

/// The cost that StoredCostSearch takes from the movements of a product's newest date; 0 when they give none.
UnitCost costAmong(const std::vector<db::Row>& newest, CostCriterion criterion) {
    for (const db::Row& movement : newest) {
        if (criterion == CostCriterion::Average)
            return {movement[STKMOV.StkMCMNPon], movement[STKMOV.StkMCMOPon], movement[STKMOV.StkMCUSPon]};
        if (isPurchase(movement) && movement[STKMOV.StkMCMNUCo] > 0)
            return costOf(movement);
    }
    return {};
}

/// Whether the stored costs of purchases and averages can be searched for many products at once; the other criteria
/// go product by product.
bool searchedTogether(Source& source, CostCriterion criterion) {
    return (criterion == CostCriterion::LastPurchase || criterion == CostCriterion::Average) &&
           !source.stockPreferences().recomputes;
}

/// So many products at a time keep the statement within what every database takes.
constexpr std::size_t mostTogether = 200;

template <class Each>
void inGroups(std::span<const qint64> products, const Each& each) {
    for (std::size_t first = 0; first < products.size(); first += mostTogether)
        each(products.subspan(first, std::min(mostTogether, products.size() - first)));
}

UnitCost recomputedCost(Source& source, qint64 product, bool lastPurchase, QDate date) {
    const StockValuation valuation = replayAverageCost(source.database(), product, date);
    const auto [national, dollars] = lastPurchase ? valuation.lastPurchase : valuation.average;
    const int own = source.ownCurrency(product);
    return {national, own == dollarCurrency ? dollars : source.convert(national, nationalCurrency, own, date), dollars};
}

} // namespace

bool canGiveCost(const db::Row& movement) {
    return isPurchase(movement) || !movement[STKMOV.StkMCMNPon].isZero() || !movement[STKMOV.StkMCMOPon].isZero() ||
           !movement[STKMOV.StkMCUSPon].isZero();
}

UnitCost costByCriterion(Source& source, qint64 product, CostCriterion criterion, QDate date) {
    const bool lastPurchase = criterion == CostCriterion::LastPurchase || criterion == CostCriterion::LastImport;
    if (source.stockPreferences().recomputes) {
        // Replaying the average reads every movement of the day, those that the caller has just written among them.
        return recomputedCost(source, product, lastPurchase, date);
    }
    if (!lastPurchase && criterion != CostCriterion::Average)
        return {};
    return StoredCostSearch(source, product, criterion).upTo(date);
}

std::map<qint64, UnitCost> costByCriterion(Source& source, std::span<const qint64> products, CostCriterion criterion,
                                           QDate date) {
    std::map<qint64, UnitCost> costs;
    std::vector<qint64> unsearched;
    const bool together = searchedTogether(source, criterion);
    // What the caller searched ahead, under the preferences' criterion, stands for the search's first step.
    const bool ahead = together && criterion == costCriterion(source.stockPreferences().criterionLetters());
    for (const qint64 product : products) {
        const std::vector<db::Row>* newest = ahead ? source.costMovementsAhead(product, date) : nullptr;
        if (!newest)
            unsearched.push_back(product);
        else if (const UnitCost cost = costAmong(*newest, criterion); cost.national > 0)
            costs.emplace(product, cost);
    }
    if (together) {
        inGroups(unsearched, [&](std::span<const qint64> group) {
            for (const auto& [product, newest] : newestCostMovements(source.database(), group, criterion, date)) {
                if (const UnitCost cost = costAmong(newest, criterion); cost.national > 0)
                    costs.emplace(product, cost);
            }
        });
    }
    // The newest of those movements gave no cost. A search that gave up since nothing that can give one was written
    // gives up again; one written on that date or later would have been among them.
    for (const qint64 product : products) {
        if (costs.contains(product))
            continue;
        const bool givesUp = together && source.searchedWithoutCost(product, date, criterion);
        costs.emplace(product, givesUp ? UnitCost{} : costByCriterion(source, product, criterion, date));
    }
    return costs;
}

std::map<qint64, std::vector<db::Row>> costMovementsAhead(Source& source, std::span<const qint64> products,
                                                          QDate date) {
    const CostCriterion criterion =
        costCriterion(source.stockPreferences().criterionLetters()).value_or(CostCriterion::Unknown);
    std::map<qint64, std::vector<db::Row>> ahead;
    if (!searchedTogether(source, criterion))
        return ahead;
    inGroups(products, [&](std::span<const qint64> group) {
        std::map<qint64, std::vector<db::Row>> found = newestCostMovements(source.database(), group, criterion, date);
        for (const qint64 product : group)
            ahead[product] = std::move(found[product]);
    });
    return ahead;
}

UnitCost newestPurchasesCost(Source& source, qint64 product, QDate date, Decimal quantity) {
    if (quantity <= 0)
        return costByCriterion(source, product, CostCriterion::LastPurchase, date);
    db::Database& db = source.database();

    UnitCost total;
    Decimal uncovered = quantity;
    QDate until = date;
    // Recent purchases nearly always do, so the older history is read only when they fall short.
    for (const QDate after : {date.addMonths(-1), date.addMonths(-6), QDate()}) {
        const db::Query entries = db.from(STKMOV).where(STKMOV.Cod_prod == product && STKMOV.StkMFech > after &&
                                                        STKMOV.StkMFech <= until && entersStock());
        for (const db::Row& movement : newestFirst(entries).all()) {
            const Decimal portion = isPurchase(movement) ? std::min(uncovered, movement[STKMOV.StkMLogCan]) : 0;
            total = total + costOf(movement) * portion;
            uncovered -= portion;
        }
        if (uncovered.isZero())
            break;
        until = after;
    }
    return total / quantity;
}

} // namespace costs
