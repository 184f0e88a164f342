#include "tools/day/program.hpp"

#include <sys/prctl.h>

#include <csignal>
#include <stdexcept>

namespace day {

Program::Program(const QString& path, const QStringList& arguments, const QString& folder) {
    setProgram(path);
    setArguments(arguments);
    setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    setProcessEnvironment(environment);
    setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void Program::launch() {
    start();
    if (!waitForStarted())
        throw std::runtime_error((program() + ": " + errorString()).toStdString());
}

void Program::killNow() {
    kill();
    waitForFinished(-1);
}

QString Program::lastWords() {
    const QString end = exitStatus() == NormalExit ? "ended with status %1: " : "ended by signal %1: ";
    return end.arg(exitCode()) + QString::fromUtf8(readAllStandardError()).trimmed();
}

} // namespace day
