/*
 * Times pos::issueCfe() on each engine, in a scratch database of its own. The shop, its products
 * and its certificate are set up once, ahead of the rounds. In a round unsignedDocument() first
 * makes a sale and gives the first of its fiscal documents, and the stopwatch runs around the
 * issuing alone.
 */
#include "pos/fiscal/issue.hpp"
#include "ground/system/files.hpp"
#include "pos/till/till.hpp"
#include "tools/bench/bench.hpp"
#include "tools/certificate/company_certificate.hpp"
#include "tools/sales/stored_sale.hpp"
#include "tools/shop/unattended.hpp"

// Building, signing with a 2048-bit key and storing the CFE of a sale of twenty lines.
namespace {

constexpr int lines = 20;
// Both the shop's products and the lines of the sale count up from here, so that each line sells a
// product that was added.
constexpr qint64 firstProduct = 7'730'000'000'001;

DocumentKey unsignedDocument(Context& context) {
    StoredSale sale(context, "202603160020");
    for (int line = 0; line < lines; ++line)
        sale.sells(firstProduct + line, 2, "81.97");
    return fiscalDocumentsOf(context, sale.pending()).at(0);
}

void issue(benchmark::State& state, tools::Engine engine) {
    const tools::ScratchDatabase scratch(engine);
    db::Database database(scratch.source());
    SystemClock clock;
    Settings settings;
    tools::Unattended nobody;
    Random random(1);
    pos::Till till({database, clock, settings, nobody, nobody, random, "CAJA1"});

    const seed::Shop shop(till);
    seed::addEssentials(shop);
    for (int line = 0; line < lines; ++line)
        shop.product(firstProduct + line, "YERBA MATE CAÑADA SUAVE 1KG");
    tools::certifyCompany(till, os::getTempDir() + "company", "benchmark");

    // Kept apart from the library's own timing of a round, which takes in the making of the sale
    // too.
    std::vector<double> samples;
    for ([[maybe_unused]] auto round : state) {
        const DocumentKey document = unsignedDocument(till);
        samples.push_back(bench::milliseconds([&] { pos::issueCfe(till, document); })); // a failure throws
    }
    bench::figure(state, "cfe_issue_p50_ms_" + nameOf(engine), bench::percentile(samples, 50), "ms");
    bench::figure(state, "cfe_issue_p95_ms_" + nameOf(engine), bench::percentile(samples, 95), "ms");
}

BENCHMARK_CAPTURE(issue, sqlite, tools::Engine::Sqlite)->Iterations(100);
BENCHMARK_CAPTURE(issue, postgres, tools::Engine::Postgres)->Iterations(100);

} // namespace
