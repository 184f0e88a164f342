#include "daemon/posting/posting.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"
#include "tools/harness/counter/counter.hpp"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <thread>

// From the Enter that pays a sale of ten lines until the thanks are painted: storing the payment and confirming, with
// the CFE signed while the payment screen waited for the key. Ready is until the till can take the next key, once it
// has handed the voucher to the printer, which writes it as a PDF file while the till goes on; the statements counted
// are those of the Enter. Then again while the daemon posts a backlog beside the till.
namespace {

using bench::LargeShop;

constexpr int lines = 10;
/// Enough for the daemon to be still posting when the till is done: it posts faster on SQLite.
int backlogSales(tools::Engine engine) {
    return engine == tools::Engine::Sqlite ? 3000 : 1500;
}

/// The daemon after a busy day: it posts sales on a connection of its own, as fast as it can, until they run out.
class Backlog {
public:
    Backlog(LargeShop& shop, tools::Engine engine)
        : sales_(shop.sell(backlogSales(engine))), source_(shop.scratch.source()), settings_(shop.settings),
          start_(shop.clock.now()), daemon_([this] { post(); }) {}

    Backlog(const Backlog&) = delete;
    Backlog& operator=(const Backlog&) = delete;
    ~Backlog() {
        stop_ = true;
        daemon_.join();
    }

    [[nodiscard]] bool posting() const { return !stop_ && posted_ < std::ssize(sales_); }
    /// Throws what stopped the daemon.
    void check() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    void post() {
        try {
            db::Database db(source_);
            bench::PostingClock clock(start_);
            tools::Unattended nobody;
            Random random{2};
            Context context{db, clock, settings_, nobody, nobody, random, "SERVIDOR"};
            // In batches, as the daemon posts, since a batch decides how long the till may wait for the database.
            noctar::SalesPosting posting(context, {}, [this](const DocumentKey&, noctar::PostingResult result) {
                if (result != noctar::PostingResult::Posted)
                    throw std::runtime_error("a sale of the backlog was refused");
                ++posted_;
            });
            posting.expect(sales_);
            for (const DocumentKey& sale : sales_) {
                if (stop_)
                    break;
                clock.advance(std::chrono::seconds(1));
                posting.post(sale);
            }
            posting.finish();
        } catch (...) {
            failure_ = std::current_exception();
            posted_ = std::ssize(sales_);
        }
    }

    const std::vector<DocumentKey> sales_; ///< the invoice and the ticket of each, as the daemon meets them
    const db::Source source_;
    Settings settings_;
    const QDateTime start_;
    std::atomic<bool> stop_ = false;
    std::atomic<qint64> posted_ = 0;
    std::exception_ptr failure_;
    std::thread daemon_;
};

void logIn(pos::Till& till, const QString& session) {
    pos::copySalesPreferences(till);
    till.branch = seed::mainBranch;
    till.user = LargeShop::cashier;
    till.mode = TillMode::Cashier;
    till.session = session;
}

void ringUp(Counter& counter) {
    ScriptedOperator& person = counter.startQuickSale();
    for (int line = 0; line < lines; ++line)
        person.scans(LargeShop::barcodeOf(1 + line));
    person.press(F10).sees("Pago en caja");
    QCoreApplication::processEvents();
}

void confirm(benchmark::State& state, tools::Engine engine, bool beside) {
    LargeShop& shop = LargeShop::shared(engine);
    const QDir vouchers(shop.scratch.path("vouchers"));
    Settings settings = shop.settings;
    settings.setLocals("pdffolder", vouchers.path());
    report::WorkstationPrinter printer(settings, shop.clock);
    Counter counter({shop.db, shop.clock, settings, shop.nobody, printer, shop.random, {}}, shop.clock,
                    LargeShop::till);
    logIn(counter.till, shop.session);
    counter.desk.open({1024, 768});
    counter.person.starts([&] { pos::runWaitScreen(counter.till); }).sees("Espera por nuevo cliente");

    const qsizetype vouchersBefore = vouchers.entryList({"*.pdf"}).size();
    std::optional<Backlog> backlog;
    if (beside)
        backlog.emplace(shop, engine);
    std::vector<double> samples;
    std::vector<double> ready;
    qsizetype confirmed = 0;
    qint64 statements = 0;
    std::optional<double> painted;
    std::chrono::steady_clock::time_point enter;
    counter.person.onPainted([&] {
        if (!painted)
            painted = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - enter).count();
    });
    for ([[maybe_unused]] auto round : state) {
        ringUp(counter);
        const qint64 before = shop.db.statementCount();
        painted.reset();
        enter = std::chrono::steady_clock::now();
        const double taken = bench::milliseconds([&] {
            counter.person.press(Enter);
            QCoreApplication::processEvents();
        });
        ++confirmed;
        if (!backlog || backlog->posting()) { // else the daemon had nothing left to post
            samples.push_back(painted.value_or(taken));
            ready.push_back(taken);
        }
        statements += shop.db.statementCount() - before;
        counter.person.sees("Espera por nuevo cliente").reads("Gracias por su compra").waits(std::chrono::seconds(2));
    }
    if (backlog)
        backlog->check();
    printer.waitUntilPrinted(); // the till goes on while its printer writes the last vouchers
    if (confirmed != vouchers.entryList({"*.pdf"}).size() - vouchersBefore)
        throw std::logic_error("a sale went without its voucher");
    if (samples.size() < 10)
        return state.SkipWithError("the daemon ran out of sales to post before the till had confirmed ten");
    const QString suffix = bench::suffixOf(engine);
    if (beside) {
        bench::figure(state, "confirm_beside_daemon_ms" + suffix, bench::percentile(samples, 50), "ms", "under 15");
        bench::figure(state, "confirm_beside_daemon_p95_ms" + suffix, bench::percentile(samples, 95), "ms");
        bench::figure(state, "confirm_beside_daemon_ready_ms" + suffix, bench::percentile(ready, 50), "ms");
        return;
    }
    bench::figure(state, "confirm_ms" + suffix, bench::percentile(samples, 50), "ms", "under 15");
    bench::figure(state, "confirm_p95_ms" + suffix, bench::percentile(samples, 95), "ms");
    bench::figure(state, "confirm_ready_ms" + suffix, bench::percentile(ready, 50), "ms");
    bench::figure(state, "confirm_statements" + suffix, static_cast<double>(statements) / confirmed, "statements");
}

BENCHMARK_CAPTURE(confirm, postgres, tools::Engine::Postgres, false)->Iterations(50);
BENCHMARK_CAPTURE(confirm, sqlite, tools::Engine::Sqlite, false)->Iterations(50);
BENCHMARK_CAPTURE(confirm, postgres_beside_daemon, tools::Engine::Postgres, true)->Iterations(50);
BENCHMARK_CAPTURE(confirm, sqlite_beside_daemon, tools::Engine::Sqlite, true)->Iterations(50);

} // namespace
