#include "daemon/dispatcher/dispatcher.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"

// The posting of a five-line cash sale, invoice and ticket, with stock, cost, journal and settlement: in a shop that
// has posted a million lines, in shops whose products sell all day without a recent purchase, and in a new one to
// compare; and a daemon that starts behind a day of sales.
namespace {

using bench::LargeShop;

constexpr int salesPerRound = 20;
/// The products of a busy day: each has sold this many times today, and none was bought in the last month.
constexpr int busyProducts = 250;
constexpr int busySalesEach = 2000;
constexpr int firstBusyProduct = LargeShop::bestSellers + 1;

struct Rounds {
    std::vector<double> millisecondsPerSale;
    double statementsPerSale = 0;

    void add(LargeShop& shop) {
        const std::vector<DocumentKey> documents = shop.sell(salesPerRound);
        const qint64 before = shop.db.statementCount();
        millisecondsPerSale.push_back(bench::milliseconds([&] { shop.post(documents); }) / salesPerRound);
        statementsPerSale = static_cast<double>(shop.db.statementCount() - before) / salesPerRound;
    }

    [[nodiscard]] double median() const { return bench::percentile(millisecondsPerSale, 50); }
    /// How much longer than `base` its rounds took, each against the round of `base` that was posted beside it.
    [[nodiscard]] double ratioTo(const Rounds& base) const {
        std::vector<double> ratios;
        for (std::size_t round = 0; round < millisecondsPerSale.size(); ++round)
            ratios.push_back(millisecondsPerSale[round] / base.millisecondsPerSale.at(round));
        return bench::percentile(ratios, 50);
    }
};

/// A new shop whose busy products have sold all day, and, if asked, were bought every month for years before.
std::unique_ptr<LargeShop> busyDay(tools::Engine engine, int yearsOfPurchases) {
    auto shop = std::make_unique<LargeShop>(engine, LargeShop::Age::New);
    shop->addSalesToday(firstBusyProduct, busyProducts, busySalesEach);
    if (yearsOfPurchases > 0)
        shop->addMonthlyPurchases(firstBusyProduct, busyProducts, yearsOfPurchases);
    shop->sellProducts(firstBusyProduct, busyProducts);
    return shop;
}

/// A new shop after its first sales, after which a server has gathered the statistics that it plans statements by, as
/// it does by itself once a table has grown. Planned on tables of a row or two, a sale's reads would scan whole tables,
/// and the plans would stay so.
void warmUp(LargeShop& shop) {
    shop.post(shop.sell(5 * salesPerRound));
    shop.settle();
}

void post(benchmark::State& state, tools::Engine engine) {
    LargeShop& old = LargeShop::shared(engine);
    LargeShop fresh(engine, LargeShop::Age::New);
    warmUp(fresh);
    const std::unique_ptr<LargeShop> busy = busyDay(engine, 0);
    const std::unique_ptr<LargeShop> bought = busyDay(engine, 5);
    warmUp(*busy);
    warmUp(*bought);

    // In turns, so that whatever else the machine is doing weighs on all alike. The postings of a round are moments
    // apart and meet the same load, so a ratio is the median of the rounds' own ratios: the ratio of two medians could
    // set a round that met one load against one that met another.
    Rounds without;
    Rounds withHistory;
    Rounds busyRounds;
    Rounds boughtRounds;
    for ([[maybe_unused]] auto round : state) {
        without.add(fresh);
        withHistory.add(old);
        busyRounds.add(*busy);
        boughtRounds.add(*bought);
    }
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "post_statements_per_sale" + suffix, withHistory.statementsPerSale, "statements",
                  "at most 40");
    bench::figure(state, "post_sales_per_s_" + nameOf(engine), 1000 / withHistory.median(), "sales/s",
                  engine == tools::Engine::Postgres ? "at least 400" : "at least 1000");
    bench::figure(state, "post_history_ratio" + suffix, withHistory.ratioTo(without), "x", "at most 1.10");
    // As rates, against the new shop's.
    bench::figure(state, "post_busy_day_rate_ratio" + suffix, 1 / busyRounds.ratioTo(without), "x", "at least 0.8");
    bench::figure(state, "post_busy_day_bought_monthly_rate_ratio" + suffix, 1 / boughtRounds.ratioTo(without), "x",
                  "at least 0.8");
}

BENCHMARK_CAPTURE(post, postgres, tools::Engine::Postgres)->Iterations(21);
BENCHMARK_CAPTURE(post, sqlite, tools::Engine::Sqlite)->Iterations(21);

/// The daemon's window, which measures when the first sales are reported posted and ends the run after so many.
class TimingConsole final : public noctar::Console {
public:
    explicit TimingConsole(int documents) : documents_(documents) {}

    std::optional<char16_t> waitForKey(Clock::Duration) override { return std::nullopt; }
    [[nodiscard]] bool terminating() const override { return reported_ >= documents_; }
    noctar::UnitPrice askPrice(const noctar::MissingPrice&) override {
        throw std::runtime_error("a price was missing");
    }
    void report(const DocumentKey&, noctar::PostingResult result) override {
        if (result != noctar::PostingResult::Posted)
            throw std::runtime_error("a sale was refused");
        if (reported_++ == 0)
            firstBatch = std::chrono::steady_clock::now() - started;
    }

    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration firstBatch{};

private:
    int documents_;
    int reported_ = 0;
};

/// Starts the daemon on the shop, and gives its rate, in sales a second, and when it reported its first batch.
std::pair<double, double> startDaemon(LargeShop& shop, int documents) {
    bench::PostingClock postingClock(shop.clock.instant());
    Context daemon{shop.db, postingClock, shop.settings, shop.nobody, shop.nobody, shop.random, "SERVIDOR"};
    TimingConsole console(documents);
    const double milliseconds =
        bench::milliseconds([&] { noctar::runPostingLoop(daemon, console, {.onePass = true, .start = QDateTime()}); });
    return {static_cast<double>(documents) / 2 * 1000 / milliseconds,
            std::chrono::duration<double>(console.firstBatch).count()};
}

void catchUp(benchmark::State& state, tools::Engine engine) {
    constexpr int posted = 4000; ///< documents, an invoice and a ticket for each sale
    LargeShop base(engine, LargeShop::Age::New);
    warmUp(base);
    LargeShop behind(engine, LargeShop::Age::New);
    warmUp(behind);
    behind.confirmWaiting(50'000);
    LargeShop farBehind(engine, LargeShop::Age::New);
    warmUp(farBehind);
    farBehind.confirmWaiting(100'000);
    double ratio = 0;
    double firstBatch = 0;
    for ([[maybe_unused]] auto round : state) {
        Rounds beside;
        for (int before = 0; before < 5; ++before)
            beside.add(base);
        const double rate = startDaemon(behind, posted).first;
        for (int after = 0; after < 5; ++after)
            beside.add(base);
        ratio = rate * beside.median() / 1000;
        firstBatch = startDaemon(farBehind, 2).second;
    }
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "catch_up_rate_ratio" + suffix, ratio, "x", "at least 0.8");
    bench::figure(state, "restart_first_batch_s" + suffix, firstBatch, "s", "under 1 behind 100,000 tickets");
}

BENCHMARK_CAPTURE(catchUp, postgres, tools::Engine::Postgres)->Iterations(1);
BENCHMARK_CAPTURE(catchUp, sqlite, tools::Engine::Sqlite)->Iterations(1);

} // namespace
