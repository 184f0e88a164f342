#include "ground/ui/desk.hpp"
#include "pos/sale/console/screens/console.hpp"
#include "pos/till/till.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

// From the scanner's Enter to the line painted on a 1920 by 1080 console. The line's commit follows the painting and
// ends before the next key is taken: the time until then is the ready figure.
namespace {

using bench::LargeShop;

constexpr int linesPerSale = 505;
constexpr int linesPerSample = 10;

/// Scans one sale, and times each Enter until the console has been painted and waits again.
class Scanner final : public ui::Desk::Driver {
public:
    Scanner(ui::Desk& desk, int firstProduct) : desk_(desk), product_(firstProduct) {}

    std::vector<double> milliseconds;      ///< by line, until the line is painted
    std::vector<double> readyMilliseconds; ///< by line, until the next key can be taken: its commit included

private:
    void painted() override {
        if (sinceEnter_.isValid() && milliseconds.size() == readyMilliseconds.size()) // once a line
            milliseconds.push_back(sinceEnterMs());
    }

    void awaitInput() override {
        QCoreApplication::processEvents();
        if (sinceEnter_.isValid()) {
            painted();
            readyMilliseconds.push_back(sinceEnterMs());
        }
        sinceEnter_.invalidate();

        if (std::ssize(milliseconds) == linesPerSale)
            return desk_.pressNext(ui::F10);
        codeTyped_ = !codeTyped_;
        if (codeTyped_) {
            product_ = (product_ + 7919) % LargeShop::products;
            return desk_.type(LargeShop::barcodeOf(1 + product_));
        }
        sinceEnter_.start();
        desk_.type("\n");
    }

    void aboutToShow(const ui::Screen&) override {
        if (std::exchange(opened_, true))
            throw std::runtime_error("a scan was refused");
    }

    double sinceEnterMs() const { return static_cast<double>(sinceEnter_.nsecsElapsed()) / 1e6; }

    ui::Desk& desk_;
    int product_;
    bool opened_ = false;
    bool codeTyped_ = false;
    QElapsedTimer sinceEnter_;
};

void scan(benchmark::State& state, tools::Engine engine) {
    ensureApplication();
    LargeShop& shop = LargeShop::shared(engine);
    ui::Desk desk(shop.clock, "Tillor", tillNumbers);
    pos::Till till({shop.db, shop.clock, shop.settings, desk, shop.nobody, shop.random, LargeShop::till}, &desk);
    desk.open({1920, 1080});

    std::vector<double> every;
    std::vector<double> ready;
    std::vector<double> early;
    std::vector<double> late;
    for ([[maybe_unused]] auto round : state) {
        Scanner scanner(desk, static_cast<int>(every.size()));
        desk.setDriver(&scanner);
        pos::Sale sale{{{"TICK"}, seed::mainBranch}, {.priceList = seed::pesoList}};
        pos::runProductConsole(till, sale);
        desk.setDriver(nullptr);

        const std::vector<double>& times = scanner.milliseconds;
        every.insert(every.end(), times.begin(), times.end());
        ready.insert(ready.end(), scanner.readyMilliseconds.begin(), scanner.readyMilliseconds.end());
        early.insert(early.end(), times.begin(), times.begin() + linesPerSample);
        late.insert(late.end(), times.end() - linesPerSample, times.end());
    }
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "scan_p50_ms" + suffix, bench::percentile(every, 50), "ms");
    bench::figure(state, "scan_p99_ms" + suffix, bench::percentile(every, 99), "ms", "under 4");
    bench::figure(state, "scan_ready_p99_ms" + suffix, bench::percentile(ready, 99), "ms");
    bench::figure(state, "scan_line_5_ms" + suffix, bench::percentile(early, 50), "ms");
    bench::figure(state, "scan_line_500_ms" + suffix, bench::percentile(late, 50), "ms");
}

BENCHMARK_CAPTURE(scan, postgres, tools::Engine::Postgres)->Iterations(5);
BENCHMARK_CAPTURE(scan, sqlite, tools::Engine::Sqlite)->Iterations(5);

} // namespace
