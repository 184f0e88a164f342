#include "tools/bench/bench.hpp"
#include "tools/day/day.hpp"

// What a till's process holds in memory after a thousand customers of the simulated day, and how much of that came
// with the second five hundred, when every screen and cache has long been in use.
namespace {

constexpr int sales = 1000;

void residentSize(benchmark::State& state) {
    for ([[maybe_unused]] auto once : state) {
        const tools::ScratchDatabase shop(tools::Engine::Postgres);
        const day::Outcome outcome = day::live({.tills = 1, .sales = sales, .pdfFolder = shop.path("printed")}, shop);
        if (!outcome.failures.isEmpty())
            return state.SkipWithError(qUtf8Printable(outcome.failures.join('\n')));
        const std::vector<double>& megabytes = outcome.shifts.front().megabytes;
        bench::figure(state, "till_rss_mb", megabytes.back(), "MB");
        bench::figure(state, "till_rss_growth_mb", megabytes.back() - megabytes.at(sales / 2 - 1), "MB");
    }
}

BENCHMARK(residentSize)->Iterations(1);

} // namespace
