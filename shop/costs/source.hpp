#pragma once
#include "ground/core/decimal.hpp"
#include "ground/db/row.hpp"
#include "shop/costs/criterion.hpp"
#include "shop/prices/currency.hpp"

#include <QDate>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace costs {

/// How the shop keeps its costs, as its stock preferences say.
struct StockPreferences {
    QString criterion;       ///< the letters of the criterion that posting costs its sales by
    bool recomputes = false; ///< replay the movements for each cost, rather than take the stored ones

    /// The criterion's letters, the average when none is stored.
    QString criterionLetters() const { return criterion.isEmpty() ? "POND" : criterion; }
};

StockPreferences readStockPreferences(db::Database& db);

/// What a cost search reads besides the movements as stored: the shop's preferences and currencies, and what the
/// caller remembers. A batch of the daemon has searched ahead for the products that it is about to post, and remembers
/// the searches that found nothing; a caller that remembers none of those keeps the defaults.
class Source {
public:
    virtual ~Source() = default;

    virtual db::Database& database() = 0;
    virtual const StockPreferences& stockPreferences() = 0;
    /// The currency of the account that a product's purchases are imputed to.
    virtual int ownCurrency(qint64 product) = 0;
    /// As prices::convertCurrency: unrounded, and 0 when a rate is missing.
    virtual Decimal convert(Decimal amount, int from, int to, QDate date) = 0;

    /// The movements of a product's newest date that can give its cost, as searched ahead for a day; null when they
    /// were not.
    virtual const std::vector<db::Row>* costMovementsAhead(qint64 /*product*/, QDate /*day*/) const { return nullptr; }
    /// Whether a search for a product's cost on a day gave up, with nothing written since that could give one.
    virtual bool searchedWithoutCost(qint64 /*product*/, QDate /*day*/, CostCriterion /*criterion*/) const {
        return false;
    }
    virtual void rememberSearchWithoutCost(qint64 /*product*/, QDate /*day*/, CostCriterion /*criterion*/) {}
};

/// The currency of an account, as its heading keeps it.
int accountCurrency(db::Database& db, Decimal account);

/// The movements as stored, for a caller that holds none and remembers nothing.
class StoredMovements final : public Source {
public:
    explicit StoredMovements(Context& context);

    db::Database& database() override { return db_; }
    const StockPreferences& stockPreferences() override;
    int ownCurrency(qint64 product) override;
    Decimal convert(Decimal amount, int from, int to, QDate date) override;

private:
    db::Database& db_;
    prices::Exchange exchange_;
    std::optional<StockPreferences> preferences_;
};

} // namespace costs
