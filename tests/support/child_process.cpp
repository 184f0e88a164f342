/*
 * Runs test code in a forked process, joined to the test by a socket pair that carries lines of
 * UTF-8 text, and runs whole programs through QProcess. The constructor returns only in the
 * parent; the child does its work and exits inside it. The end of the child is collected once and
 * remembered, which lets succeeded(), kill() and the destructor follow one another.
 */
#include "tests/support/child_process.hpp"

#include <QProcess>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <iostream>

void Channel::send(const QString& line) const {
    // MSG_NOSIGNAL turns a write to an ended process into an error instead of a SIGPIPE that would
    // kill the sender.
    const QByteArray bytes = line.toUtf8() + '\n';
    ::send(socket_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
}

QString Channel::receive() const {
    constexpr int patienceMs = 60'000;
    QByteArray line;
    // Reading byte by byte leaves the start of a following line in the socket for the next call.
    // The minute of patience starts anew with each byte.
    for (char c = 0;; line += c) {
        pollfd waiting{socket_, POLLIN, 0};
        if (poll(&waiting, 1, patienceMs) == 0)
            throw std::runtime_error("the other process went silent");
        if (read(socket_, &c, 1) != 1 || c == '\n')
            return QString::fromUtf8(line);
    }
}

ChildProcess::ChildProcess(const std::function<void(const Channel&)>& work) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0)
        throw std::runtime_error("cannot make a socket");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot start a process");
    const bool isChild = pid_ == 0;
    socket_ = ends[isChild ? 1 : 0];
    // Each side must drop the other's end, or its own copy would keep receive() from seeing that
    // the other has ended.
    close(ends[isChild ? 0 : 1]);
    if (!isChild)
        return;

    // _exit() skips the destructors, which would close the test's own connections.
    try {
        work(*this);
    } catch (const std::exception& error) {
        std::cerr << "child process: " << error.what() << '\n';
        _exit(1);
    }
    _exit(0);
}

ChildProcess::~ChildProcess() {
    kill();
    close(socket_);
}

bool ChildProcess::succeeded() {
    // waitpid() can collect a child once only, so the status is kept for later calls.
    if (int status = 0; !status_ && waitpid(pid_, &status, 0) == pid_)
        status_ = status;
    return status_ == 0;
}

void ChildProcess::kill() {
    // Once the child is collected, its number may belong to another process and must not be
    // signalled.
    if (!status_)
        ::kill(pid_, SIGKILL);
    std::ignore = succeeded();
}

Ended runToEnd(const QString& program, const QStringList& arguments) {
    constexpr int patienceMs = 60'000;
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(patienceMs))
        return {};
    return {child.exitCode(), child.readAllStandardOutput().toStdString(), child.readAllStandardError().toStdString()};
}
