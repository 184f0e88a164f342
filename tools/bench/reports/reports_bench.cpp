#include "pos/admin/reports/day_summary.hpp"
#include "pos/admin/reports/exports.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"
#include "tools/sales/stored_sale.hpp"

#include <atomic>
#include <thread>

// The supervisor's summary and his longest export over a day of 50,000 tickets of five lines, while a till of the
// same shop goes on confirming sales on a connection of its own: the reports must neither wait for it nor stop it.
namespace {

using bench::LargeShop;

constexpr int ticketsOfTheDay = 50'000;

/// A till that confirms sales, one after another, until it is told to stop.
class SellingTill {
public:
    SellingTill(LargeShop& shop) : shop_(shop), thread_([this] { sell(); }) {}
    ~SellingTill() {
        stop_ = true;
        thread_.join();
    }
    int sold() const { return sold_; }

private:
    void sell() {
        db::Database db(shop_.scratch.source());
        ManualClock clock(shop_.clock.now());
        Settings settings;
        tools::Unattended nobody;
        Random random(2);
        Context context{db, clock, settings, nobody, nobody, random, LargeShop::till};
        while (!stop_) {
            StoredSale(context, shop_.session).sells(1, 1, 100).paid(paper::cash, 122).confirmed();
            ++sold_;
            // Faster than any cashier, and still leaving the reports their share of the machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    LargeShop& shop_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> sold_ = 0;
    std::thread thread_;
};

/// A new shop's day of that many tickets.
struct BusyDay {
    explicit BusyDay(tools::Engine engine) : shop(engine, LargeShop::Age::New) {
        shop.repeatFirstSale(ticketsOfTheDay);
    }
    LargeShop shop;
};

LargeShop& busyDay(tools::Engine engine) {
    // Each is a static of its own, made whole before the statics that making it made, so that it ends before them: a
    // map of shops made first ended after the database's own, as the program ended.
    if (engine == tools::Engine::Sqlite) {
        static BusyDay inFile(engine);
        return inFile.shop;
    }
    static BusyDay onServer(engine);
    return onServer.shop;
}

void reports(benchmark::State& state, tools::Engine engine) {
    LargeShop& shop = busyDay(engine);
    const QDate today = shop.clock.today();
    std::vector<double> summary;
    std::vector<double> complete;
    int sold = 0;
    for ([[maybe_unused]] auto round : state) {
        const SellingTill till(shop);
        summary.push_back(bench::milliseconds([&] {
            if (pos::daySalesByMeans(shop.db, today, pos::Branches::all()).empty())
                throw std::logic_error("the day has no sales");
        }));
        complete.push_back(bench::milliseconds([&] {
            if (pos::completeDaySummary(shop.db, {today, today}, pos::Branches::all()).count() < ticketsOfTheDay)
                throw std::logic_error("a ticket went missing");
        }));
        sold += till.sold();
    }
    if (sold == 0)
        throw std::logic_error("the till sold nothing while the reports ran");
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "day_summary_50000_tickets_ms" + suffix, bench::percentile(summary, 50), "ms");
    bench::figure(state, "complete_export_50000_tickets_ms" + suffix, bench::percentile(complete, 50), "ms");
    bench::figure(state, "sales_confirmed_meanwhile" + suffix, sold, "sales");
}

BENCHMARK_CAPTURE(reports, postgres, tools::Engine::Postgres)->Iterations(3);
BENCHMARK_CAPTURE(reports, sqlite, tools::Engine::Sqlite)->Iterations(3);

} // namespace
