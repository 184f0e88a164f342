/*
 * Runs a small mail server on a thread of its own, which takes one loopback connection at a time
 * and finishes that conversation before the next. Channel hides from converse() whether the bytes
 * pass in clear or through TLS. Messages that arrive whole are stored under a mutex, since the
 * test reads them from another thread. The destructor raises a flag that the thread sees between
 * conversations, and waits for it before closing the listener.
 */
#include "tests/support/loopback/smtp_server.hpp"

#include "tests/support/loopback/host_certificate.hpp"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

// Also bounds how long an idle server takes to notice that it should stop.
constexpr int pollMilliseconds = 50;
constexpr int idleLimitMilliseconds = 10'000;

/// One client's connection, in clear until it turns to TLS.
class Channel {
public:
    explicit Channel(int socket) : socket_(socket) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    // Leaves the socket open, since serve() closes it after converse() has returned; the TLS
    // farewell still needs it here.
    ~Channel() {
        if (tls_)
            SSL_shutdown(tls_.get());
    }

    bool encrypted() const { return tls_ != nullptr; }

    /// The server's side of the TLS handshake; false when the client gave up on it.
    bool encrypt(SSL_CTX* context) {
        tls_.reset(SSL_new(context));
        SSL_set_fd(tls_.get(), socket_);
        if (SSL_accept(tls_.get()) == 1)
            return true;
        // Dropping the failed session makes encrypted() false again and keeps the destructor from
        // shutting it down.
        tls_.reset();
        return false;
    }

    /// Reads lines; empty when the connection closed or stayed silent too long.
    std::optional<QByteArray> line() {
        // Only polls that time out count, and arriving bytes do not reset the sum: 200 empty polls
        // of 50 ms end the wait for a line.
        for (int waited = 0; waited < idleLimitMilliseconds;) {
            // One read can bring several lines, so the buffer is searched before the socket is
            // asked for more.
            if (const qsizetype end = buffer_.indexOf("\r\n"); end >= 0) {
                QByteArray line = buffer_.first(end);
                buffer_.remove(0, end + 2);
                return line;
            }
            pollfd ready{socket_, POLLIN, 0};
            // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling
            // for them would wait in vain; they are read directly.
            if ((!tls_ || SSL_pending(tls_.get()) == 0) && poll(&ready, 1, pollMilliseconds) == 0) {
                waited += pollMilliseconds;
                continue;
            }
            std::array<char, 4096> chunk{};
            const ssize_t count = tls_ ? SSL_read(tls_.get(), chunk.data(), static_cast<int>(chunk.size()))
                                       : read(socket_, chunk.data(), chunk.size());
            if (count <= 0)
                return std::nullopt;
            buffer_.append(chunk.data(), count);
        }
        return std::nullopt;
    }

    void say(const QByteArray& reply) {
        const QByteArray line = reply + "\r\n";
        // A write may take only part of the line, so the rest is sent from where it stopped.
        for (qsizetype sent = 0; sent < line.size();) {
            const ssize_t count =
                tls_ ? SSL_write(tls_.get(), line.constData() + sent, static_cast<int>(line.size() - sent))
                     : write(socket_, line.constData() + sent, line.size() - sent);
            if (count <= 0)
                return;
            sent += count;
        }
    }

private:
    int socket_;
    std::unique_ptr<SSL, decltype(&SSL_free)> tls_{nullptr, SSL_free};
    QByteArray buffer_;
};

// Takes what stands between the angle brackets; "<>" and a command without brackets both give an
// empty string.
QString addressIn(const QByteArray& command) {
    const qsizetype opening = command.indexOf('<');
    const qsizetype closing = command.lastIndexOf('>');
    return opening >= 0 && closing > opening ? QString::fromUtf8(command.sliced(opening + 1, closing - opening - 1))
                                             : QString();
}

// The caller owns the context; the constructor gives it to encryption_, which frees it with
// SSL_CTX_free.
SSL_CTX* serverEncryption() {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    const HostCertificate& host = hostCertificate();
    if (!context || SSL_CTX_use_certificate_file(context, QFile::encodeName(host.certificate), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(host.key), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("the loopback mail server could not load its certificate");
    return context;
}

} // namespace

LocalSmtpServer::LocalSmtpServer(QString user, QString password, Tls tls)
    : user_(std::move(user)), password_(std::move(password)), tls_(tls), encryption_(serverEncryption(), SSL_CTX_free),
      listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    // The port stays 0, so the system picks a free one, and getsockname() then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() uses the listener at once.
    thread_ = std::thread([this] { serve(); });
}

LocalSmtpServer::~LocalSmtpServer() {
    // The flag must be up before the join, or the loop in serve() would not end. A conversation
    // under way is finished first.
    stopping_ = true;
    thread_.join();
    close(listener_);
}

QString LocalSmtpServer::authorities() {
    return hostCertificate().certificate;
}

std::vector<LocalSmtpServer::Mail> LocalSmtpServer::mails() const {
    const std::lock_guard lock(mutex_);
    return mails_;
}

void LocalSmtpServer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        // Waits with a limit, because a blocking accept() would not see stopping_ until another
        // client came.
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
    Channel channel(connection);
    // The form of AUTH PLAIN with no separate authorisation identity: user "u" and password "p"
    // become the bytes 0, u, 0, p, in Base64 "AHUAcA==". The comparison below is exact, so a
    // client that also names an identity is turned down.
    const QByteArray credentials = ('\0' + user_ + '\0' + password_).toUtf8().toBase64();
    // A server without a user needs no login before MAIL.
    bool loggedIn = user_.isEmpty();
    Mail mail;
    channel.say("220 localhost listo");
    while (const std::optional<QByteArray> line = channel.line()) {
        const QByteArray command = line->left(4).toUpper();
        if (command == "EHLO" || command == "HELO") {
            channel.say("250-localhost");
            // Refused announces STARTTLS as Offered does and turns it down with 454 when it is
            // asked for; NotOffered keeps quiet about it and answers 502.
            if (tls_ != Tls::NotOffered && !channel.encrypted())
                channel.say("250-STARTTLS");
            channel.say("250 AUTH PLAIN");
        } else if (line->toUpper() == "STARTTLS") {
            if (tls_ != Tls::Offered || channel.encrypted()) {
                channel.say(tls_ == Tls::Refused ? "454 TLS no disponible por ahora" : "502 Orden desconocida");
                continue;
            }
            channel.say("220 Adelante");
            if (!channel.encrypt(encryption_.get()))
                return;
            loggedIn = user_.isEmpty(); // what was said in clear counts for nothing
        } else if (command == "AUTH") {
            // Counted before the credentials are looked at, so a rejected attempt in clear counts
            // too.
            if (!channel.encrypted())
                ++loginsInClear_;
            QByteArray given = line->split(' ').value(2);
            // A client may send its credentials with the command or wait for the 334 prompt; a
            // connection that ends there leaves them empty, which does not match.
            if (given.isEmpty()) {
                channel.say("334 ");
                given = channel.line().value_or(QByteArray());
            }
            loggedIn = !user_.isEmpty() && given == credentials;
            if (loggedIn)
                ++logins_;
            channel.say(loggedIn ? "235 Bienvenido" : "535 Credenciales inválidas");
        } else if (command == "MAIL") {
            if (!loggedIn) {
                channel.say("530 Se necesita una identificación");
                continue;
            }
            // Starts afresh, so recipients and text of an earlier message on this connection are
            // not carried over.
            mail = {addressIn(*line), {}, {}};
            channel.say("250 OK");
        } else if (command == "RCPT") {
            mail.recipients.append(addressIn(*line));
            channel.say("250 OK");
        } else if (command == "DATA") {
            channel.say("354 Adelante");
            bool complete = false;
            while (const std::optional<QByteArray> data = channel.line()) {
                // The assignment is meant: `complete` stays false if the connection ends before
                // the lone dot.
                if ((complete = *data == "."))
                    break;
                // Undoes the doubling of leading dots that SMTP requires of the sender: "..hola"
                // is stored as ".hola".
                mail.data += (data->startsWith("..") ? data->sliced(1) : *data) + "\r\n";
            }
            if (!complete)
                return; // a message cut off is no message
            {
                // Held only for the insertion, so mails() never waits for a slow client.
                const std::lock_guard lock(mutex_);
                mails_.push_back(mail);
            }
            channel.say("250 Recibido");
        } else if (command == "QUIT") {
            channel.say("221 Adiós");
            return;
        } else {
            // Other commands, such as NOOP, are accepted and change nothing.
            channel.say("250 OK");
        }
    }
}
