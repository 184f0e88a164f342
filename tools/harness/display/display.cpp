/*
 * Runs an Xvfb server for as long as the object lives and starts programs on it. The constructor
 * returns only once the server has told its display number, which each later command gets through
 * its environment.
 */
#include "tools/harness/display/display.hpp"

#include <stdexcept>

Display::Display() {
    // With `-displayfd 1` the server picks a free number itself and writes it to its output, so
    // several can run side by side.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    while (!server_.canReadLine()) {
        if (!server_.waitForReadyRead(patienceMs))
            throw std::runtime_error("Xvfb: " + server_.errorString().toStdString());
    }
    name_ = ':' + QString::fromLatin1(server_.readLine()).trimmed();
}

Display::~Display() {
    server_.terminate();
    server_.waitForFinished();
}

void Display::start(QProcess& process, const QStringList& command) const {
    const QStringList setting{"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb", "timeout", QString::number(patienceMs / 1000)};
    process.start("env", setting + command);
}

// The wait has no limit of its own: `timeout` ends the command after 60 seconds. The command is
// split at every space, so no argument can contain one.
bool Display::xdotool(const QString& command) const {
    QProcess process;
    start(process, ("xdotool " + command).split(' '));
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString Display::xdotoolSays(const QString& command) const {
    QProcess process;
    start(process, ("xdotool " + command).split(' '));
    const bool succeeded =
        process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return succeeded ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
}
