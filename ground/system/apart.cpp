#include "ground/system/apart.hpp"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>

namespace os {
namespace {

constexpr int refusedExit = 3;

void limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit bounds{soft, hard};
    setrlimit(resource, &bounds);
}

/// The address space that this process maps now, which a child starts with.
rlim_t mappedNow() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(const std::function<bool(int)>& work, const Confinement& limits, rlim_t memory, int output) {
    if (memory > 0)
        limit(RLIMIT_AS, memory, memory);
    // The soft limit sends SIGXCPU, which tells a child out of time from one that crashed; the hard one, a second
    // later, kills it whatever it does with that signal.
    if (limits.time.count() > 0) {
        std::signal(SIGXCPU, SIG_DFL);
        limit(RLIMIT_CPU, static_cast<rlim_t>(limits.time.count()), static_cast<rlim_t>(limits.time.count() + 1));
    }
    limit(RLIMIT_CORE, 0, 0);
    bool succeeded = false;
    try {
        succeeded = work(output);
    } catch (...) {
        _exit(refusedExit);
    }
    close(output);
    _exit(succeeded ? 0 : refusedExit);
}

/// What the child writes, until it ends, runs out of its time on the wall, or writes more than it may. Gives an end
/// only when the child was stopped.
Apart readFromChild(int output, const Confinement& limits) {
    Apart apart;
    // Time counts on the wall too, at twice the processor's: a child that waits for something uses none.
    const auto deadline = std::chrono::steady_clock::now() + 2 * limits.time;
    for (std::array<char, 65536> chunk{};;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (limits.time.count() > 0) {
            pollfd readable{output, POLLIN, 0};
            const int ready = left.count() <= 0 ? 0 : poll(&readable, 1, static_cast<int>(left.count()));
            // A signal ends the wait early with nothing ready: the deadline stands, and what is left of it is reckoned
            // again. A read now would wait for the child for as long as it liked.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0) {
                apart.end = Apart::End::OutOfTime;
                return apart;
            }
        }
        const ssize_t count = read(output, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return apart;
        apart.output.append(chunk.data(), count);
        if (limits.largestOutput > 0 && apart.output.size() > limits.largestOutput) {
            apart.end = Apart::End::TooLong;
            return apart;
        }
    }
}

/// How a child that was not stopped ended, by its status.
Apart::End endOf(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return Apart::End::OutOfTime;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Apart::End::Finished;
    if (WIFEXITED(status) && WEXITSTATUS(status) == refusedExit)
        return Apart::End::Refused;
    return Apart::End::Broke;
}

} // namespace

Apart runApart(const std::function<bool(int output)>& work, const Confinement& limits) {
    // The memory is counted on top of what the child is born with, which under the sanitizers is a vast reserve.
    const rlim_t memory = limits.memory > 0 ? mappedNow() + static_cast<rlim_t>(limits.memory) : 0;
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        close(pipeEnds[0]);
        runChild(work, limits, memory, pipeEnds[1]);
    }
    close(pipeEnds[1]);

    Apart apart = readFromChild(pipeEnds[0], limits);
    close(pipeEnds[0]);
    const bool stopped = apart.end == Apart::End::OutOfTime || apart.end == Apart::End::TooLong;
    if (stopped)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!stopped)
        apart.end = endOf(status);
    if (apart.end != Apart::End::Finished)
        apart.output.clear();
    return apart;
}

} // namespace os
