#pragma once

#include "tools/scratch/scratch_database.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

/// A benchmark program prints one `name value unit` line for each figure that its benchmarks give.
namespace bench {

/// `asked`, when there is one, is the figure that the shops need, printed beside the one measured.
inline void figure(benchmark::State& state, const QString& name, double value, const QString& unit,
                   const QString& asked = {}) {
    const QString beside = asked.isEmpty() ? QString() : "  (asked: " + asked + ')';
    state.counters[(name + u' ' + unit + beside).toStdString()] = value;
}

/// A figure that is taken on both engines has its plain name on the server.
inline QString suffixOf(tools::Engine engine) {
    return engine == tools::Engine::Postgres ? QString() : u'_' + nameOf(engine);
}

/// How long `work` takes, in milliseconds.
template <class Work>
double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The sample that `percent` of them do not exceed; 50 is the median.
double percentile(std::vector<double> samples, int percent);

} // namespace bench
