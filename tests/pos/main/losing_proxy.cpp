/*
 * Relays TCP connections on loopback to the database server and withholds the server's answer to
 * one marked COMMIT, so that a client is left not knowing that its transaction was carried out. An
 * acceptor thread hands the clients it takes to relay threads, which copy bytes both ways and
 * follow what their own connection has said. The relays share the marker and the callback under
 * the mutex, and the flag that one answer is already lost.
 */
#include "tests/pos/main/losing_proxy.hpp"

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace {

// Port 0 lets the system choose a free one, which the constructor then reads back with
// getsockname.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool sendAll(int socket, const char* data, ssize_t size) {
    while (size > 0) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error here instead of a SIGPIPE that would end the process.
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

/// What the server says when it is ready for the next query: the end of its answer to one.
bool endsAnAnswer(const QByteArray& said) {
    return said.contains(QByteArray("Z\0\0\0\x05", 5));
}

} // namespace

CommitAnswerLosing::CommitAnswerLosing(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the proxy cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept(); });
}

CommitAnswerLosing::~CommitAnswerLosing() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // The acceptor is joined first because it appends to relays_, which must no longer change
    // while its threads are joined.
    acceptor_.join();
    for (std::thread& relay : relays_)
        relay.join();
    ::close(listener_);
}

void CommitAnswerLosing::loseCommitAfter(const QByteArray& marker, std::function<void()> lost) {
    const std::lock_guard lock(mutex_);
    marker_ = marker;
    lost_ = std::move(lost);
}

void CommitAnswerLosing::accept() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The timeout brings the loop back to look at stopping_ even when no client comes.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0 && lostOne_ && refusesAfterLoss_)
            ::close(client);
        else if (client >= 0)
            relays_.emplace_back([this, client] { relay(client); });
    }
}

void CommitAnswerLosing::relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(serverPort_);
    if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    enum class Commit { NotYet, Marked, Sent, Lost } commit = Commit::NotYet;
    std::array<char, 65536> buffer{};
    std::array<pollfd, 2> sides{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    while (!stopping_) {
        if (::poll(sides.data(), sides.size(), 100) <= 0)
            continue;
        if (sides[0].revents != 0) {
            const ssize_t size = ::recv(client, buffer.data(), buffer.size(), 0);
            // The bytes go on before they are examined, yet the answer cannot slip by: this same
            // thread reads the server only further down, once the state is set.
            if (size <= 0 || !sendAll(server, buffer.data(), size))
                break;
            const QByteArray said = QByteArray::fromRawData(buffer.data(), size);
            const std::lock_guard lock(mutex_);
            if (commit == Commit::NotYet && !marker_.isEmpty() && !lostOne_ && said.contains(marker_))
                commit = Commit::Marked;
            else if (commit == Commit::Marked && said.contains(QByteArray("COMMIT\0", 7)))
                commit = Commit::Sent;
        }
        if (sides[1].revents != 0) {
            const ssize_t size = ::recv(server, buffer.data(), buffer.size(), 0);
            if (size <= 0)
                break;
            // From the COMMIT on, what the server says is dropped until it is ready again, so the
            // commit is finished there before the loss is told. The connection stays open.
            if (commit != Commit::Sent) {
                if (!sendAll(client, buffer.data(), size))
                    break;
            } else if (endsAnAnswer(QByteArray::fromRawData(buffer.data(), size))) {
                commit = Commit::Lost;
                lostOne_ = true;
                std::function<void()> lost;
                {
                    // The callback is copied under the lock and run outside it, so that it may
                    // itself call loseCommitAfter.
                    const std::lock_guard lock(mutex_);
                    lost = lost_;
                }
                if (lost)
                    lost();
            }
        }
    }
    ::close(client);
    ::close(server);
}

QString onPort(const QString& source, int port) {
    // A connection string's attributes override those of its data source.
    return QString("DSN=%1;Port=%2").arg(source).arg(port);
}

int serverPort() {
    // "DSN=a;Port=5433;UID=b" gives 5433; without the variable or a port in it, 0.
    return qEnvironmentVariable("SCRATCH_POSTGRES").section("Port=", 1).section(';', 0, 0).toInt();
}
