#include "tools/print_queue/print_queue.hpp"

#include <QDir>
#include <QFile>

#include <list>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tools {
namespace {

/// A request that carried more than this handed the server a document: the questions and orders of a print job are a
/// few hundred bytes, and the smallest document that a till prints some thousands.
constexpr qsizetype documentSize = 4096;
/// What waits to go either way, at most, before the relay reads no more from that side.
constexpr qsizetype buffered = 1 << 20;

sockaddr_un addressOf(const QString& socket) {
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const QByteArray path = socket.toLocal8Bit();
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        throw std::runtime_error("the relay's socket is too deep: " + path.toStdString());
    std::copy_n(path.constData(), path.size(), address.sun_path);
    return address;
}

/// Sends what it can of `pending` without waiting, and keeps the rest; false once the other side has gone.
bool sendSome(int to, QByteArray& pending) {
    const ssize_t sent = ::send(to, pending.constData(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    pending.remove(0, sent);
    return true;
}

/// Reads what waits into `into`; false once the other side has closed, or failed.
bool receiveSome(int from, QByteArray& into, qsizetype& count) {
    char chunk[65536];
    const ssize_t got = ::recv(from, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return false;
    if (got > 0) {
        into.append(chunk, got);
        count = got;
    }
    return true;
}

} // namespace

struct PrintServerRelay::Connection {
    int client = -1;
    int server = -1;
    QByteArray toServer;
    QByteArray toClient;
    qsizetype requested = 0; ///< sent towards the server since it last answered
    /// Before this, what the server answered waits.
    std::chrono::steady_clock::time_point answerDue{};
    pollfd* polledClient = nullptr;
    pollfd* polledServer = nullptr;
};

PrintServerRelay::PrintServerRelay(const QString& socket, const QString& server) : socket_(socket), server_(server) {
    QFile::remove(socket_);
    const sockaddr_un address = addressOf(socket_);
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 64) != 0)
        throw std::runtime_error("the print server's relay cannot listen on " + socket_.toStdString());
    relay_ = std::thread([this] { serve(); });
}

PrintServerRelay::~PrintServerRelay() {
    ending_ = true;
    relay_.join();
    ::close(listening_);
    QFile::remove(socket_);
}

void PrintServerRelay::serve() {
    std::list<Connection> connections;
    std::vector<pollfd> polled;
    while (!ending_) {
        open_ = static_cast<int>(connections.size());
        // Connections not passed on wait in the listener's backlog, as at a server that does not answer yet.
        polled.assign(1, {.fd = listening_, .events = static_cast<short>(refusesNew_ ? 0 : POLLIN), .revents = 0});
        polled.reserve(1 + 2 * connections.size());
        const bool holding = holds_;
        const auto now = std::chrono::steady_clock::now();
        for (Connection& connection : connections) {
            const auto events = [&](const QByteArray& incoming, const QByteArray& outgoing, bool due) {
                return static_cast<short>((incoming.size() < buffered ? POLLIN : 0) |
                                          (!holding && due && !outgoing.isEmpty() ? POLLOUT : 0));
            };
            polled.push_back({.fd = connection.client,
                              .events = events(connection.toServer, connection.toClient, now >= connection.answerDue)});
            polled.push_back(
                {.fd = connection.server, .events = events(connection.toClient, connection.toServer, true)});
        }
        constexpr int looksEvery = 50; // milliseconds, for the end and for a hold let go
        if (::poll(polled.data(), polled.size(), looksEvery) < 0)
            continue;
        std::size_t n = 1;
        for (Connection& connection : connections) {
            connection.polledClient = &polled[n++];
            connection.polledServer = &polled[n++];
        }
        std::erase_if(connections, [this](Connection& connection) {
            if (pass(connection))
                return false;
            ::close(connection.client);
            ::close(connection.server);
            return true;
        });
        if (polled.front().revents & POLLIN) {
            const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(server_);
            if (!hangsUp_ && client >= 0 && server >= 0 &&
                ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                connections.push_back({.client = client, .server = server});
            } else {
                // No server listens: the program hears so at once, as from the server's own socket.
                ::close(client);
                ::close(server);
            }
        }
    }
    for (const Connection& connection : connections) {
        ::close(connection.client);
        ::close(connection.server);
    }
}

bool PrintServerRelay::pass(Connection& connection) {
    const auto ready = [](const pollfd* polled, short event) {
        return (polled->revents & (event | POLLHUP | POLLERR)) != 0 && (polled->events & event) != 0;
    };
    qsizetype got = 0;
    if (ready(connection.polledClient, POLLIN)) {
        if (!receiveSome(connection.client, connection.toServer, got))
            return false;
        connection.requested += got;
    }
    if (ready(connection.polledServer, POLLIN)) {
        const qsizetype before = connection.toClient.size();
        const bool open = receiveSome(connection.server, connection.toClient, got);
        if (connection.toClient.size() > before) {
            if (losesAnswers_ && connection.requested > documentSize) {
                ++answersLost_;
                return false;
            }
            // The first bytes of an answer set when all of it may go.
            if (connection.requested > 0)
                connection.answerDue = std::chrono::steady_clock::now() + answersDelayed_.load();
            connection.requested = 0;
        }
        if (!open) {
            // What the server said last still reaches the program, as far as it takes it at once.
            sendSome(connection.client, connection.toClient);
            return false;
        }
    }
    if (ready(connection.polledServer, POLLOUT) && !sendSome(connection.server, connection.toServer))
        return false;
    if (ready(connection.polledClient, POLLOUT) && !sendSome(connection.client, connection.toClient))
        return false;
    return true;
}

} // namespace tools
