#include "daemon/noctar.hpp"

#include "daemon/window/status_window.hpp"
#include "shared/program/program.hpp"

#include <QTimer>

#include <csignal>

namespace noctar {
namespace {

volatile std::sig_atomic_t terminating = 0;

bool serve(Context& context) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, [](int) { terminating = 1; });
    // A handler may do no more than set the flag. This ends whatever wait or box the daemon is in when it does.
    QTimer watch;
    watch.callOnTimeout([&context] {
        if (terminating)
            ui::Desk::of(context).pressNext(ui::Esc);
    });
    watch.start(std::chrono::milliseconds(200));

    const RunMode mode = RunMode::from(qEnvironmentVariable("DAEMON"), qEnvironmentVariable("TIMESTART"));
    return runInWindow(context, mode, [] { return terminating != 0; });
}

} // namespace

int run(int argc, char** argv) {
    return program::run(
        argc, argv,
        {.name = "Demonio",
         .numbers = officeNumbers,
         .dataSource = "kavsql",
         .loadSettings = [](Settings& settings, const QString&) { return settings.loadLocals("noctar.ini"); },
         .body = serve});
}

} // namespace noctar
