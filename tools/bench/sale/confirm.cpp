/*
 * Drives a whole till through a scripted operator and measures one keystroke of it, the Enter that
 * completes a payment. openShop fills a scratch database and logs the cashier in on the counter's
 * till, which has to be done before the wait screen starts. Each round then rings up a sale
 * untimed, times the Enter, and checks that the till is back at the wait screen. At the end the
 * vouchers on disk are counted against the samples.
 */
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "shared/report/output/workstation_printer.hpp"
#include "tests/support/counter/counter.hpp"
#include "tools/bench/bench.hpp"
#include "tools/certificate/company_certificate.hpp"
#include "tools/shop/shop.hpp"
#include "tools/shop/unattended.hpp"

#include <QCoreApplication>
#include <QDir>

// From the Enter that pays a sale of ten lines until the thanks are painted: storing the payment, signing the CFE,
// confirming, and writing the voucher as a PDF file.
namespace {

constexpr int lines = 10;
constexpr int firstProduct = 100;
constexpr int cashier = 2;

// Prepares both the database and the till: the products that ringUp scans, numbered 100 to 109,
// the certificate for signing, and the open session that the sales belong to.
void openShop(pos::Till& till, const tools::ScratchDatabase& scratch) {
    pos::presetSettings(till.settings);
    pos::completeSettings(till.settings);
    const seed::Shop shop(till);
    seed::addEssentials(shop);
    shop.roundsToPesos();
    shop.dollar().official(40).buying(39).selling(41);
    shop.rate(indexedUnit).worth(6).index(6);
    shop.user(cashier, "CAJERA").worksAs(TillMode::Cashier);
    shop.workstation().boundTo(cashier);
    for (int line = 0; line < lines; ++line)
        shop.product(firstProduct + line, "YERBA MATE CAÑADA SUAVE 1KG").price("81.37");
    tools::certifyCompany(till, scratch.path("company"), "benchmark");
    till.settings.setLocals("pdffolder", scratch.path("vouchers"));

    pos::pcargaglobales(till);
    till.branch = seed::mainBranch;
    till.user = cashier;
    till.mode = TillMode::Cashier;
    till.session = shop.session(cashier).key();
}

void ringUp(Counter& counter) {
    ScriptedOperator& person = counter.startQuickSale();
    for (int line = 0; line < lines; ++line)
        person.scans(QString::number(firstProduct + line));
    // Stops at the payment screen and handles the pending events, so that painting it is not
    // charged to the Enter that follows.
    person.press(F10).sees("Pago en caja");
    QCoreApplication::processEvents();
}

void confirm(benchmark::State& state, tools::Engine engine, const QString& suffix) {
    const tools::ScratchDatabase scratch(engine);
    db::Database database(scratch.source());
    ManualClock clock(SystemClock().now());
    Settings settings;
    tools::Unattended nobody;
    report::WorkstationPrinter printer(settings, clock);
    Random random(1);
    Counter counter({database, clock, settings, nobody, printer, random, "CAJA1"}, clock, "CAJA1");
    openShop(counter.till, scratch);
    counter.desk.open({1024, 768});
    counter.person.starts([&] { pos::wkwait2015(counter.till); }).sees("Espera por nuevo cliente");

    std::vector<double> samples;
    for ([[maybe_unused]] auto round : state) {
        ringUp(counter);
        // Handling the events inside the measure is what brings the painting of the thanks into
        // it; the checks on the screen come after.
        samples.push_back(bench::milliseconds([&] {
            counter.person.press(Enter);
            QCoreApplication::processEvents();
        }));
        counter.person.sees("Espera por nuevo cliente").reads("Gracias por su compra").waits(std::chrono::seconds(2));
    }
    // One PDF is expected for each sample, 50 for 50 rounds. The folder lies within this run's
    // scratch path, so no earlier vouchers are counted.
    if (std::ssize(samples) != QDir(scratch.path("vouchers")).entryList({"*.pdf"}).size())
        throw std::logic_error("a sale went without its voucher");
    bench::figure(state, "confirm_ms" + suffix, bench::percentile(samples, 50), "ms");
    bench::figure(state, "confirm_p95_ms" + suffix, bench::percentile(samples, 95), "ms");
}

BENCHMARK_CAPTURE(confirm, postgres, tools::Engine::Postgres, "")->Iterations(50);
BENCHMARK_CAPTURE(confirm, sqlite, tools::Engine::Sqlite, "_sqlite")->Iterations(50);

} // namespace
