#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"

// The posting of a five-line cash sale, invoice and ticket, with stock, cost, journal and settlement: in a shop that
// has posted a million lines, and in a new one to compare.
namespace {

using bench::LargeShop;

constexpr int salesPerRound = 20;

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
};

void post(benchmark::State& state, tools::Engine engine) {
    LargeShop& old = LargeShop::shared(engine);
    LargeShop fresh(engine, LargeShop::Age::New);
    // Its first sales, after which a server has gathered the statistics that it plans statements by, as it does by
    // itself once a table has grown. Planned on tables of a row or two, a sale's reads would scan whole tables, and
    // the plans would stay so.
    fresh.post(fresh.sell(5 * salesPerRound));
    fresh.settle();

    // In turns, so that whatever else the machine is doing weighs on both alike. The two postings of a round are
    // moments apart and meet the same load, so the ratio is the median of the rounds' own ratios: the ratio of the two
    // medians could set a round that met one load against one that met another.
    Rounds withHistory;
    Rounds without;
    std::vector<double> ratios;
    for ([[maybe_unused]] auto round : state) {
        without.add(fresh);
        withHistory.add(old);
        ratios.push_back(withHistory.millisecondsPerSale.back() / without.millisecondsPerSale.back());
    }
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "post_statements_per_sale" + suffix, withHistory.statementsPerSale, "statements",
                  "at most 40");
    bench::figure(state, "post_sales_per_s_" + nameOf(engine), 1000 / withHistory.median(), "sales/s",
                  engine == tools::Engine::Postgres ? "at least 400" : "at least 1000");
    bench::figure(state, "post_history_ratio" + suffix, bench::percentile(ratios, 50), "x", "at most 1.10");
}

BENCHMARK_CAPTURE(post, postgres, tools::Engine::Postgres)->Iterations(21);
BENCHMARK_CAPTURE(post, sqlite, tools::Engine::Sqlite)->Iterations(21);

} // namespace
