#include "tests/support/print_queue.hpp"

#include <QDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

/// A socket that takes connections at the path, which CUPS_SERVER names until it is closed.
int listenAt(const QString& socket) {
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const QByteArray path = socket.toLocal8Bit();
    std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1), address.sun_path);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 16) != 0)
        throw std::runtime_error("the test's print server cannot listen");
    lookForThePrintQueueAgain(socket);
    return listening;
}

} // namespace

BadPrintServer::BadPrintServer(const QString& folder, Answers answers) {
    QDir().mkpath(folder);
    // Never answered, each connection stays in the backlog, which the system completes: nobody accepts one.
    listening_ = listenAt(PrivatePrintQueue::nowhere(folder));
    // An answer whose head never ends, and a record, of the handshake's kind, as long as a record may be.
    static constexpr std::string_view httpHead = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Pad: ";
    static constexpr std::string_view recordHead{"\x16\x03\x03\x40\x00", 5};
    if (answers == Answers::HangsUp)
        server_ = std::thread([this] { hangUp(); });
    else if (answers != Answers::Never)
        server_ =
            std::thread([this, head = answers == Answers::AByteAtATime ? httpHead : recordHead] { trickle(head); });
}

BadPrintServer::~BadPrintServer() {
    ending_ = true;
    ::shutdown(listening_, SHUT_RDWR);
    if (server_.joinable())
        server_.join();
    ::close(listening_);
    lookForThePrintQueueAgain({});
}

void BadPrintServer::hangUp() {
    while (!ending_) {
        pollfd waiting{.fd = listening_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 50) <= 0 || !(waiting.revents & POLLIN))
            continue;
        const int accepted = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
            continue;
        // Once the request has come, as far as a moment shows.
        pollfd asked{.fd = accepted, .events = POLLIN, .revents = 0};
        char discarded[4096];
        if (::poll(&asked, 1, 500) > 0)
            std::ignore = ::recv(accepted, discarded, sizeof discarded, MSG_DONTWAIT);
        ::close(accepted);
    }
}

void BadPrintServer::trickle(std::string_view head) {
    // Each connection is answered in turns with the others, a byte every 50 ms, for as long as it stays open.
    std::vector<std::pair<int, std::size_t>> connections;
    while (!ending_) {
        pollfd waiting{.fd = listening_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 50) > 0 && (waiting.revents & POLLIN)) {
            if (const int accepted = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC); accepted >= 0)
                connections.emplace_back(accepted, 0);
        }
        for (auto& [connection, sent] : connections) {
            char discarded[4096];
            while (::recv(connection, discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
            }
            const char next = sent < head.size() ? head[sent] : 'a';
            if (::send(connection, &next, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                ++sent;
        }
    }
    for (const auto& [connection, sent] : connections)
        ::close(connection);
}
