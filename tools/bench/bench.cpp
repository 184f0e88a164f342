/*
 * Prints the figures that the benchmarks leave as counters, one to a line, and works out their
 * percentiles. The library hands the finished runs to the reporter that main() gives it; a run
 * with an error goes to stderr and makes the exit status 1.
 */
#include "tools/bench/bench.hpp"

#include <algorithm>
#include <iostream>

namespace {

class FigureReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::cerr << run.benchmark_name() << ": " << run.error_message << '\n';
                failed = true;
            }
            for (const auto& [nameAndUnit, counter] : run.counters) {
                // The unit follows the first blank of the key, so a name may hold none:
                // `export_10000_ms_xls ms` at 812.5 prints `export_10000_ms_xls 812.50 ms`.
                const std::size_t blank = nameAndUnit.find(' ');
                std::cout << nameAndUnit.substr(0, blank) << ' ' << QByteArray::number(counter.value, 'f', 2).data()
                          << nameAndUnit.substr(blank) << std::endl;
            }
        }
    }

    bool failed = false;
};

} // namespace

double bench::percentile(std::vector<double> samples, int percent) {
    std::ranges::sort(samples);
    // Nearest rank, rounded up: 40 samples at 95 give (3800 + 99) / 100 - 1 = 37, the 38th
    // smallest. Without samples the index wraps round and at() throws.
    return samples.at((samples.size() * static_cast<std::size_t>(percent) + 99) / 100 - 1);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.failed ? 1 : 0;
}
