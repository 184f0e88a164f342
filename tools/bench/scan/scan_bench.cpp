/*
 * Measures how long the sale console takes to show a scanned product, and whether it slows down as
 * the sale grows. The catalogue is filled once; then each round runs the console on a new sale
 * with a Scanner as the desk's driver. Control is inverted: the console asks for input, and the
 * Scanner answers with the next code or key and takes the time between its calls. Its samples are
 * pooled over the rounds, and the first and last lines are also kept apart.
 */
#include "pos/sale/console/screens/console.hpp"
#include "pos/till/till.hpp"
#include "shared/report/printer.hpp"
#include "shared/ui/desk.hpp"
#include "tools/bench/bench.hpp"
#include "tools/shop/shop.hpp"

#include <QApplication>
#include <QElapsedTimer>

// From the scanner's Enter to the line painted on a 1920 by 1080 console, with a large catalogue.
namespace {

constexpr int products = 200'000;
constexpr int linesPerSale = 505;
constexpr int linesPerSample = 10;

// Thirteen digits, beyond a 32-bit integer, hence the qint64: product 1 gives 7730000000001.
QString barcodeOf(qint64 product) {
    return QString::number(7'730'000'000'000 + product);
}

void fillCatalogue(const seed::Shop& shop) {
    seed::addEssentials(shop);
    shop.workstation();
    shop.barcodeTemplate("20&&&&&##.###?");
    shop.barcodeTemplate("68&&&&&$$$$$?");
    const int vatCode = shop.vatCode(22);
    // A single transaction for the 400,000 inserts, since a commit for each would make the filling
    // far slower. Prices run from 10 to 509: product 499 costs 509 and product 500 costs 10.
    shop.db().transact([&] {
        for (int code = 1; code <= products; ++code) {
            shop.db().insert(PRODUC, {{PRODUC.Cod_prod, code},
                                      {PRODUC.Des_prod, "YERBA MATE SUAVE " + QString::number(code)},
                                      {PRODUC.ProdCodAlt, barcodeOf(code)}});
            shop.db().insert(PRODPR, {{PRODPR.Cod_lista, seed::pesoList},
                                      {PRODPR.Cod_prod, code},
                                      {PRODPR.Upre_venta, 1},
                                      {PRODPR.Precio_vig, 10 + code % 500},
                                      {PRODPR.Pcod_iva, vatCode},
                                      {PRODPR.PromAble, true}});
        }
    });
    shop.db().execSQL("ANALYZE");
}

/// Scans one sale, and times each Enter until the console has been painted and waits again.
class Scanner final : public ui::Desk::Driver {
public:
    Scanner(ui::Desk& desk, int firstProduct) : desk_(desk), product_(firstProduct) {}

    std::vector<double> milliseconds; ///< by line

private:
    // Called each time the console waits, twice for each line: one call types the code, the next
    // starts the timer and sends Enter. The call after that finds the timer running, takes the
    // sample and types the next code, so typing is never timed.
    void awaitInput() override {
        // Comes before the timer is read, so that the painting of the line counts.
        QCoreApplication::processEvents();
        if (sinceEnter_.isValid())
            milliseconds.push_back(static_cast<double>(sinceEnter_.nsecsElapsed()) / 1e6);
        sinceEnter_.invalidate();

        if (std::ssize(milliseconds) == linesPerSale)
            return desk_.pressNext(ui::F10);
        codeTyped_ = !codeTyped_;
        if (codeTyped_) {
            // 7919 shares no factor with 200,000, so no product repeats within a sale, and the
            // codes jump about the catalogue: from 0 they are 7920, 15839 and so on. The remainder
            // runs from 0, hence the 1 added.
            product_ = (product_ + 7919) % products;
            return desk_.type(barcodeOf(1 + product_));
        }
        sinceEnter_.start();
        desk_.type("\n");
    }

    // Lets the first screen of the round through and throws at a second, which would otherwise
    // take the codes meant for the console.
    void aboutToShow(const ui::Screen&) override {
        if (std::exchange(opened_, true))
            throw std::runtime_error("a scan was refused");
    }

    ui::Desk& desk_;
    int product_;
    bool opened_ = false;
    bool codeTyped_ = false;
    QElapsedTimer sinceEnter_;
};

struct NoPrinter final : report::Printer {
    std::optional<QString> print(const report::Document&, const QString&) override { return std::nullopt; }
};

void scanToLine(benchmark::State& state) {
    // Qt reads this when the application is constructed, so it must be set before; no display is
    // then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int noArguments = 0;
    const QApplication application(noArguments, nullptr);
    const tools::ScratchDatabase scratch(tools::Engine::Postgres);
    db::Database database(scratch.source());
    SystemClock clock;
    Settings settings;
    pos::presetSettings(settings);
    ui::Desk desk(clock, "Tillor", tillNumbers);
    NoPrinter printer;
    Random random(1);
    pos::Till till({database, clock, settings, desk, printer, random, "CAJA1"}, &desk);
    fillCatalogue(seed::Shop(till));
    desk.open({1920, 1080});

    std::vector<double> every;
    std::vector<double> early;
    std::vector<double> late;
    for ([[maybe_unused]] auto round : state) {
        // Each round starts 505 products further on: the first scan of the second round is 8425,
        // not 7920 again.
        Scanner scanner(desk, static_cast<int>(every.size()));
        desk.setDriver(&scanner);
        pos::Sale sale{{{"TICK"}, seed::mainBranch}, {.priceList = seed::pesoList}};
        pos::wkprod2015(till, sale);
        // Detached before the scanner, which is local to the round, is destroyed.
        desk.setDriver(nullptr);

        const std::vector<double>& times = scanner.milliseconds;
        every.insert(every.end(), times.begin(), times.end());
        early.insert(early.end(), times.begin(), times.begin() + linesPerSample);
        late.insert(late.end(), times.end() - linesPerSample, times.end());
    }
    bench::figure(state, "scan_p50_ms", bench::percentile(every, 50), "ms");
    bench::figure(state, "scan_p99_ms", bench::percentile(every, 99), "ms");
    bench::figure(state, "scan_line_5_ms", bench::percentile(early, 50), "ms");
    bench::figure(state, "scan_line_500_ms", bench::percentile(late, 50), "ms");
}

BENCHMARK(scanToLine)->Iterations(5);

} // namespace
