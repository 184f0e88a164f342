#include "ground/system/files.hpp"
#include "tools/bench/bench.hpp"
#include "tools/bench/large_shop/large_shop.hpp"
#include "tools/harness/display/display.hpp"

#include <QDeadlineTimer>

// The real Tillor on a real display, from its start until it has ended on an Esc. Only the login screen takes that key
// to mean the end, so the figure errs on the long side, by the time it takes to leave.
namespace {

using bench::LargeShop;

void startAndLeave(const Display& display, const QString& settingsFile) {
    QProcess till;
    display.start(till, {TILLOR_PROGRAM, settingsFile});
    // xdotool can wait by itself, but looks only twice a second.
    const QDeadlineTimer deadline(Display::patienceMs);
    while (!display.xdotool("search --onlyvisible --name Tillor") && !deadline.hasExpired()) {
    }
    if (!display.xdotool("key Escape") || !till.waitForFinished(-1) || till.exitCode() != 0)
        throw std::runtime_error("Tillor did not reach its login: " + till.readAllStandardError().toStdString());
}

void start(benchmark::State& state, tools::Engine engine) {
    const LargeShop& shop = LargeShop::shared(engine);
    const QString settingsFile = shop.scratch.path("kavpos.ini");
    // The till's own files lie beside the shop, as the bench's other tills keep theirs, not in the folder it runs in.
    const QStringList settings{shop.scratch.settingsLines().trimmed(), QString("workstation=") + LargeShop::till,
                               "scanner=TECLADO", "ProdCobr=" + QString::number(seed::collectionProduct),
                               "statefolder=" + shop.scratch.path()};
    os::writePrivateFile(settingsFile, settings.join('\n').toUtf8());

    const Display display;
    std::vector<double> samples;
    for ([[maybe_unused]] auto round : state)
        samples.push_back(bench::milliseconds([&] { startAndLeave(display, settingsFile); }));
    bench::figure(state, "start_to_login_ms" + bench::suffixOf(engine), bench::percentile(samples, 50), "ms");
}

BENCHMARK_CAPTURE(start, postgres, tools::Engine::Postgres)->Iterations(9);
BENCHMARK_CAPTURE(start, sqlite, tools::Engine::Sqlite)->Iterations(9);

} // namespace
