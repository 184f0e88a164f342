/*
 * Starts and kills a child process, blocking until each has happened, and tells how it ended.
 */
#include "tools/day/program.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace day {
namespace {

/// Niceness, of 19: a program that yields still takes every processor that nobody else wants.
constexpr int yieldingPriority = 10;

} // namespace

Program::Program(const QString& path, const QStringList& arguments, const QString& folder, bool yields) {
    setProgram(path);
    setArguments(arguments);
    setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    setProcessEnvironment(environment);
    // Runs in the child between fork and exec; the death signal is tied to the thread that forked,
    // not to the whole process.
    setChildProcessModifier([yields] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (yields)
            setpriority(PRIO_PROCESS, 0, yieldingPriority);
    });
}

void Program::launch() {
    start();
    if (!waitForStarted())
        throw std::runtime_error((program() + ": " + errorString()).toStdString());
}

void Program::killNow() {
    kill();
    // No time limit, so the exit status can be read on return.
    waitForFinished(-1);
}

QString Program::lastWords() {
    const QString end = exitStatus() == NormalExit ? "ended with status %1: " : "ended by signal %1: ";
    // After a crash exitCode() is the signal, so SIGKILL gives "ended by signal 9: "; reading
    // drains standard error, so a second call lacks that text.
    return end.arg(exitCode()) + QString::fromUtf8(readAllStandardError()).trimmed();
}

} // namespace day
