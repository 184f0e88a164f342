#include "tests/support/loopback/smtp_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

constexpr int pollMilliseconds = 50;
constexpr int idleLimitMilliseconds = 10'000;

/// Reads lines from a connection; empty when it closed or stayed silent too long.
class LineReader {
public:
    explicit LineReader(int connection) : connection_(connection) {}

    std::optional<QByteArray> line() {
        for (int waited = 0; waited < idleLimitMilliseconds;) {
            if (const qsizetype end = buffer_.indexOf("\r\n"); end >= 0) {
                QByteArray line = buffer_.first(end);
                buffer_.remove(0, end + 2);
                return line;
            }
            pollfd ready{connection_, POLLIN, 0};
            if (poll(&ready, 1, pollMilliseconds) == 0) {
                waited += pollMilliseconds;
                continue;
            }
            std::array<char, 4096> chunk{};
            const ssize_t count = read(connection_, chunk.data(), chunk.size());
            if (count <= 0)
                return std::nullopt;
            buffer_.append(chunk.data(), count);
        }
        return std::nullopt;
    }

private:
    int connection_;
    QByteArray buffer_;
};

void say(int connection, const QByteArray& reply) {
    const QByteArray line = reply + "\r\n";
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t count = write(connection, line.constData() + sent, line.size() - sent);
        if (count <= 0)
            return;
        sent += count;
    }
}

QString addressIn(const QByteArray& command) {
    const qsizetype opening = command.indexOf('<');
    const qsizetype closing = command.lastIndexOf('>');
    return opening >= 0 && closing > opening ? QString::fromUtf8(command.sliced(opening + 1, closing - opening - 1))
                                             : QString();
}

} // namespace

LocalSmtpServer::LocalSmtpServer(QString user, QString password)
    : user_(std::move(user)), password_(std::move(password)), listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LocalSmtpServer::~LocalSmtpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::vector<LocalSmtpServer::Mail> LocalSmtpServer::mails() const {
    const std::lock_guard lock(mutex_);
    return mails_;
}

void LocalSmtpServer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, pollMilliseconds) <= 0)
            continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        converse(connection);
        close(connection);
    }
}

void LocalSmtpServer::converse(int connection) {
    LineReader reader(connection);
    const QByteArray credentials = ('\0' + user_ + '\0' + password_).toUtf8().toBase64();
    bool loggedIn = user_.isEmpty();
    Mail mail;
    say(connection, "220 localhost listo");
    while (const std::optional<QByteArray> line = reader.line()) {
        const QByteArray command = line->left(4).toUpper();
        if (command == "EHLO" || command == "HELO") {
            say(connection, "250-localhost");
            say(connection, "250 AUTH PLAIN");
        } else if (command == "AUTH") {
            QByteArray given = line->split(' ').value(2);
            if (given.isEmpty()) {
                say(connection, "334 ");
                given = reader.line().value_or(QByteArray());
            }
            loggedIn = !user_.isEmpty() && given == credentials;
            if (loggedIn)
                ++logins_;
            say(connection, loggedIn ? "235 Bienvenido" : "535 Credenciales inválidas");
        } else if (command == "MAIL") {
            if (!loggedIn) {
                say(connection, "530 Se necesita una identificación");
                continue;
            }
            mail = {addressIn(*line), {}, {}};
            say(connection, "250 OK");
        } else if (command == "RCPT") {
            mail.recipients.append(addressIn(*line));
            say(connection, "250 OK");
        } else if (command == "DATA") {
            say(connection, "354 Adelante");
            bool complete = false;
            while (const std::optional<QByteArray> data = reader.line()) {
                if ((complete = *data == "."))
                    break;
                mail.data += (data->startsWith("..") ? data->sliced(1) : *data) + "\r\n";
            }
            if (!complete)
                return; // a message cut off is no message
            {
                const std::lock_guard lock(mutex_);
                mails_.push_back(mail);
            }
            say(connection, "250 Recibido");
        } else if (command == "QUIT") {
            say(connection, "221 Adiós");
            return;
        } else {
            say(connection, "250 OK");
        }
    }
}
