/*
 * Loads a scratch shop with customers and times three ways of finding one, on each engine. Every
 * round picks another customer, looks it up by number and by document straight through the till's
 * functions, and then searches for its surname at a simulated counter. The three kinds of sample
 * are kept apart, and only the name search, which goes through the screen, gets a 95th percentile
 * besides its median.
 */
#include "pos/sale/customer/recognition.hpp"
#include "pos/sale/customer/screens/account_panels.hpp"
#include "tests/support/counter/counter.hpp"
#include "tools/bench/bench.hpp"
#include "tools/shop/shop.hpp"
#include "tools/shop/unattended.hpp"

#include <QCoreApplication>

// Finding one of many customers: by number, by document, and from the Enter of a name search to its rows painted.
namespace {

constexpr int customers = 50'000;

const QStringList surnames{"ACOSTA", "CABRERA", "FERNÁNDEZ", "GONZÁLEZ", "MARTÍNEZ", "NÚÑEZ", "PEREIRA", "SILVA"};

// Steps of 37 keep the documents distinct: customer 1 has 1000037 and customer 50,000 has 2850000.
// The rounds look up what this same formula stored.
QString documentOf(int customer) {
    return QString::number(1'000'000 + customer * 37);
}

void addCustomers(db::Database& database) {
    database.transact([&] {
        for (int customer = 1; customer <= customers; ++customer) {
            // The remainder by eight picks the surname, so customer 1 is a CABRERA and customer 8
            // an ACOSTA, and 6,250 customers share each one.
            const QString name = surnames[customer % surnames.size()] + " MARÍA " + QString::number(customer);
            database.insert(DEUDOR, {{DEUDOR.Nro_deudor, customer},
                                     {DEUDOR.Nom_deudor, name},
                                     {DEUDOR.Ruc_deudor, documentOf(customer)},
                                     {DEUDOR.DeudWindow, 5000}});
        }
    });
    // Gives the query planner statistics of the rows just loaded; without them it may choose a
    // plan that does not suit so many.
    database.execSQL("ANALYZE");
}

double searchByName(Counter& counter, const QString& name) {
    counter.person.starts([&] { pos::wkseldeud(counter.till, name); }).sees("Seleccionar socio");
    // Works off the events left by opening the window, which would otherwise be counted in the
    // time after Enter.
    QCoreApplication::processEvents();
    const double taken = bench::milliseconds([&] {
        counter.person.press(Enter);
        QCoreApplication::processEvents();
    });
    // With the stopwatch stopped, makes sure that the name is there and leaves the window, so that
    // the next round can open its own.
    counter.person.reads(name).press(Esc).isDone();
    return taken;
}

void findCustomer(benchmark::State& state, tools::Engine engine) {
    const tools::ScratchDatabase scratch(engine);
    db::Database database(scratch.source());
    ManualClock clock(SystemClock().now());
    Settings settings;
    tools::Unattended nobody;
    Random random(1);
    Counter counter({database, clock, settings, nobody, nobody, random, {}}, clock, "CAJA1");
    addCustomers(database);
    counter.desk.open({1920, 1080});

    std::vector<double> byNumber;
    std::vector<double> byDocument;
    std::vector<double> byName;
    int customer = 0;
    for ([[maybe_unused]] auto round : state) {
        // Moves on by 7919 and wraps within 1 to 50,000: 7919, 15838 and so on to 47514, then
        // 5433. No customer comes twice in the 40 rounds, and neighbours in the table are not read
        // in a row.
        customer = 1 + (customer + 7918) % customers;
        byNumber.push_back(bench::milliseconds([&] { pos::pgetcli(counter.till, customer).value(); }));
        byDocument.push_back(bench::milliseconds([&] { pos::pfind3(counter.till, documentOf(customer)); }));
        byName.push_back(searchByName(counter, surnames[customer % surnames.size()]));
    }
    const QString on = engine == tools::Engine::Sqlite ? "sqlite" : "postgres";
    bench::figure(state, "recognise_" + on + "_ms", bench::percentile(byNumber, 50), "ms");
    bench::figure(state, "find_document_" + on + "_ms", bench::percentile(byDocument, 50), "ms");
    bench::figure(state, "name_search_p50_" + on + "_ms", bench::percentile(byName, 50), "ms");
    bench::figure(state, "name_search_p95_" + on + "_ms", bench::percentile(byName, 95), "ms");
}

BENCHMARK_CAPTURE(findCustomer, sqlite, tools::Engine::Sqlite)->Iterations(40);
BENCHMARK_CAPTURE(findCustomer, postgres, tools::Engine::Postgres)->Iterations(40);

} // namespace
