#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "shared/report/output/workstation_printer.hpp"
#include "tests/support/counter/counter.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"

#include <QCoreApplication>
#include <QDir>

// From the Enter that pays a sale of ten lines until the thanks are painted: storing the payment, signing the CFE,
// confirming, and writing the voucher as a PDF file.
namespace {

using bench::LargeShop;

constexpr int lines = 10;

void logIn(pos::Till& till, const QString& session) {
    pos::pcargaglobales(till);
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

void confirm(benchmark::State& state, tools::Engine engine) {
    LargeShop& shop = LargeShop::shared(engine);
    const QDir vouchers(shop.scratch.path("vouchers"));
    Settings settings = shop.settings;
    settings.setLocals("pdffolder", vouchers.path());
    report::WorkstationPrinter printer(settings, shop.clock);
    Counter counter({shop.db, shop.clock, settings, shop.nobody, printer, shop.random, {}}, shop.clock,
                    LargeShop::till);
    logIn(counter.till, shop.session);
    counter.desk.open({1024, 768});
    counter.person.starts([&] { pos::wkwait2015(counter.till); }).sees("Espera por nuevo cliente");

    std::vector<double> samples;
    for ([[maybe_unused]] auto round : state) {
        ringUp(counter);
        samples.push_back(bench::milliseconds([&] {
            counter.person.press(Enter);
            QCoreApplication::processEvents();
        }));
        counter.person.sees("Espera por nuevo cliente").reads("Gracias por su compra").waits(std::chrono::seconds(2));
    }
    if (std::ssize(samples) != vouchers.entryList({"*.pdf"}).size())
        throw std::logic_error("a sale went without its voucher");
    const QString suffix = bench::suffixOf(engine);
    bench::figure(state, "confirm_ms" + suffix, bench::percentile(samples, 50), "ms", "under 15");
    bench::figure(state, "confirm_p95_ms" + suffix, bench::percentile(samples, 95), "ms");
}

BENCHMARK_CAPTURE(confirm, postgres, tools::Engine::Postgres)->Iterations(50);
BENCHMARK_CAPTURE(confirm, sqlite, tools::Engine::Sqlite)->Iterations(50);

} // namespace
