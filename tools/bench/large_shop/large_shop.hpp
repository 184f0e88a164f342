#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "ground/core/clock.hpp"
#include "schema/document_key.hpp"
#include "tools/scratch/scratch_database.hpp"
#include "tools/shop/shop.hpp"
#include "tools/shop/unattended.hpp"

namespace bench {

/// The daemon's clock in a benchmark: the shop's hours, moved on by hand from sale to sale as the shop's own clock is,
/// with the machine's steady count, so that a batch ends once it has lasted its longest, as the daemon's does.
class PostingClock final : public Clock {
public:
    explicit PostingClock(QDateTime start) : hours_(std::move(start)) {}

    [[nodiscard]] QDateTime instant() const override { return hours_.instant(); }
    [[nodiscard]] Duration elapsed() const override { return steady_.elapsed(); }
    void sleep(Duration duration) override {
        steady_.sleep(duration);
        hours_.advance(duration);
    }
    void advance(Duration duration) { hours_.advance(duration); }

private:
    ManualClock hours_;
    SystemClock steady_;
};

/// A shop of 200,000 products and 50,000 customers, open today, with a certificate and a cashier's open session.
class LargeShop {
public:
    static constexpr int products = 200'000;
    static constexpr int customers = 50'000;
    /// The first products, which all the sales are of: a cost is searched among its own product's movements.
    static constexpr int bestSellers = 500;
    static constexpr int cashier = 2;
    static constexpr const char* till = "CAJA1";

    enum class Age {
        New,
        TwoYears ///< with a million posted lines
    };

    LargeShop(tools::Engine engine, Age age);

    /// The two-year-old shop of an engine. It takes a while to build, so the benchmarks of a program share it.
    static LargeShop& shared(tools::Engine engine);

    /// Products and customers are numbered from 1.
    static QString barcodeOf(int product);
    static QString documentOf(int customer);
    static QString surnameOf(int customer);

    /// Confirmed cash sales of five lines: the invoice and the ticket of each, as the daemon finds them. Their lines
    /// are of the products from `firstSold` on, one after another, and of the best sellers unless told otherwise.
    std::vector<DocumentKey> sell(int sales);
    void sellProducts(int first, int count);
    /// Gives each of `count` products from `first` on so many sales today, written as one statement writes them: a
    /// best seller's day, which the search of its cost passes over when it has no purchase in the month.
    void addSalesToday(int first, int count, int each);
    /// A purchase of each of those products every month, from five weeks back to five years back.
    void addMonthlyPurchases(int first, int count, int years);
    /// Confirms a sale and copies it, its invoice and its ticket, until that many of each wait for the daemon, all
    /// stamped at one moment.
    void confirmWaiting(int tickets);
    /// Throws when one is refused.
    void post(const std::vector<DocumentKey>& documents);
    /// Repeats the first sale of a new shop, stamped at the same moment, until the day holds that many: its tickets,
    /// fiscal documents, lines and papers. Later sales are numbered after them.
    void repeatFirstSale(int sales);
    /// Brings the database to where a shop's would be by itself after a while: the server's statistics gathered, and
    /// SQLite's log copied back into its file.
    void settle();

    tools::ScratchDatabase scratch;
    db::Database db{scratch.source()};
    ManualClock clock{QDateTime(QDate::currentDate(), {10, 0})};
    Settings settings;
    tools::Unattended nobody;
    Random random{1};
    Context context{db, clock, settings, nobody, nobody, random, "SERVIDOR"};
    QString session;

private:
    void open();
    void addCatalogue();
    void addCustomers();
    void addHistory();
    void buyBestSellers();
    void addPurchases();
    [[nodiscard]] QString daysBefore(const QString& days) const;

    int linesSold_ = 0;
    int firstSold_ = 1;
    int productsSold_ = bestSellers;
    int copiesMade_ = 0;
    /// As the daemon keeps them from one pass to the next.
    noctar::BatchMemory::CostlessSearches costlessSearches_;
};

} // namespace bench
