/*
 * Plays the power supply of the day's programs: a launch waits while the power is off, and a cut
 * kills every program noted as running. One mutex guards the switch, the count and the list of
 * processes.
 */
#include "tools/day/mains.hpp"

#include <QFile>

#include <csignal>
#include <thread>

namespace day {
namespace {

/// Gone, or a zombie that holds no file and no lock any more.
bool isGone(qint64 process) {
    QFile status(QString("/proc/%1/stat").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = status.readAll();
    // The program's name stands in parentheses and may itself hold a ")", so the state is sought
    // after the last one. Without any, the index is -1 + 2 = 1, which the next line turns down.
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state >= 2 && state < line.size() && (line[state] == 'Z' || line[state] == 'X');
}

} // namespace

Mains::Mains(QProcessEnvironment environment) : environment_(std::move(environment)) {}

void Mains::launch(Program& program) {
    std::unique_lock lock(mutex_);
    on_.wait(lock, [this] { return !off_; });
    if (!environment_.isEmpty()) {
        QProcessEnvironment environment = program.processEnvironment();
        environment.insert(environment_);
        program.setProcessEnvironment(environment);
    }
    program.launch();
    // Noted under the lock that it was launched under, so no cut can fall in between and miss it.
    running_[&program] = program.processId();
}

void Mains::forget(const Program& program) {
    const std::scoped_lock lock(mutex_);
    running_.erase(&program);
}

int Mains::cuts() const {
    const std::scoped_lock lock(mutex_);
    return cuts_;
}

void Mains::cut(const std::function<void()>& whileOff) {
    std::vector<qint64> stopped;
    {
        const std::scoped_lock lock(mutex_);
        off_ = true;
        ++cuts_;
        for (const auto& [program, process] : running_) {
            ::kill(static_cast<pid_t>(process), SIGKILL);
            stopped.push_back(process);
        }
    }
    using namespace std::chrono_literals;
    for (const qint64 process : stopped) {
        while (!isGone(process))
            std::this_thread::sleep_for(1ms);
    }
    // Runs only once all the killed are gone, and without the lock: cuts() and forget() still
    // answer, while launches wait.
    whileOff();
    {
        const std::scoped_lock lock(mutex_);
        off_ = false;
        running_.clear();
    }
    on_.notify_all();
}

} // namespace day
