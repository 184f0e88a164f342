/*
 * Looks up one customer per round in three ways on a single counter and keeps a sample for each.
 * The shop is shared by the engine's runs, while the name search goes through the scripted person,
 * who opens the prompt, presses Enter and leaves with Esc.
 */
#include "pos/sale/customer/recognition.hpp"
#include "pos/sale/customer/screens/account_panels.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"
#include "tools/harness/counter/counter.hpp"

#include <QCoreApplication>

// Finding one of many customers: by number, by document, and from the Enter of a name search to its rows painted.
namespace {

using bench::LargeShop;

double searchByName(Counter& counter, const QString& name) {
    // What opening the prompt left in the event queue is handled here, before the clock starts, so
    // the sample holds only the Enter and what follows it.
    counter.person.starts([&] { pos::chooseAccountByName(counter.till, name); }).sees("Seleccionar socio");
    QCoreApplication::processEvents();
    const double taken = bench::milliseconds([&] {
        counter.person.press(Enter);
        QCoreApplication::processEvents();
    });
    // The name is checked outside the timed part.
    counter.person.reads(name).press(Esc).isDone();
    return taken;
}

void findCustomer(benchmark::State& state, tools::Engine engine) {
    LargeShop& shop = LargeShop::shared(engine);
    Counter counter(shop.context, shop.clock, LargeShop::till);
    counter.desk.open({1920, 1080});

    std::vector<double> byNumber;
    std::vector<double> byDocument;
    std::vector<double> byName;
    int customer = 0;
    for ([[maybe_unused]] auto round : state) {
        // Stays within 1 to LargeShop::customers and moves 7919 on each round, so neighbours are
        // not looked up in turn: from 0 to 7919, then 15838, wrapping at the shop's size.
        customer = 1 + (customer + 7918) % LargeShop::customers;
        byNumber.push_back(bench::milliseconds([&] { pos::recogniseAccount(counter.till, customer).value(); }));
        byDocument.push_back(
            bench::milliseconds([&] { pos::findAccountByDocument(counter.till, LargeShop::documentOf(customer)); }));
        byName.push_back(searchByName(counter, LargeShop::surnameOf(customer)));
    }
    const QString on = nameOf(engine);
    bench::figure(state, "recognise_" + on + "_ms", bench::percentile(byNumber, 50), "ms");
    bench::figure(state, "find_document_" + on + "_ms", bench::percentile(byDocument, 50), "ms");
    bench::figure(state, "name_search_p50_" + on + "_ms", bench::percentile(byName, 50), "ms");
    bench::figure(state, "name_search_p95_" + on + "_ms", bench::percentile(byName, 95), "ms");
}

BENCHMARK_CAPTURE(findCustomer, sqlite, tools::Engine::Sqlite)->Iterations(40);
BENCHMARK_CAPTURE(findCustomer, postgres, tools::Engine::Postgres)->Iterations(40);

} // namespace
