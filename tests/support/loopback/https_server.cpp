/*
 * Answers HTTP requests over TLS with whatever the test has set beforehand. A connection's bytes
 * are gathered until a request is whole; it is then recorded in `requests`, and answer() writes
 * the reply that the current settings ask for. Long replies are not written in one go: they
 * continue from signals of the socket or a timer, so they advance only while the event loop runs.
 */
#include "tests/support/loopback/https_server.hpp"

#include "tests/support/loopback/host_certificate.hpp"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name must be given in lower case, because only the line's own name is lowered. The first
// match wins; an absent header gives an empty value, which the caller's toLongLong() turns into 0.
QByteArray header(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).trimmed().toLower() == name)
            return line.sliced(colon + 1).trimmed();
    }
    return {};
}

} // namespace

LocalHttpsServer::LocalHttpsServer() {
    // Made before listening, so that a failure of openssl throws here and not in the middle of a
    // connection.
    hostCertificate();
    listen(QHostAddress::LocalHost);
}

QString LocalHttpsServer::authorities() {
    return hostCertificate().certificate;
}

QUrl LocalHttpsServer::url(const QString& path) const {
    return QUrl("https://localhost:" + QString::number(serverPort()) + path);
}

// Clears the other modes too, so they do not add up: the methods that set one call this first and
// their own field afterwards. floodAnnounced_ may keep its old value, since it matters only while
// flood_ is above 0.
void LocalHttpsServer::answers(QByteArray body, int status) {
    body_ = std::move(body);
    status_ = status;
    silent_ = false;
    location_.clear();
    pause_ = std::chrono::milliseconds(0);
    flood_ = 0;
    endless_.reset();
    chunk_ = 0;
    compressed_ = false;
}

namespace {

/// Writes the text over and over, a gigabyte in all, as fast as the client takes it.
void flood(QSslSocket* socket, const QByteArray& unit) {
    static constexpr qint64 chunk = 64 * 1024;
    // Whole units only, so that a header line is never cut: 14 bytes fit 4681 times in 65536,
    // which makes a piece of 65534.
    const QByteArray piece = unit.repeated(std::max<qsizetype>(chunk / unit.size(), 1));
    // Shared, because the lambda goes on counting after this function has returned.
    auto left = std::make_shared<qint64>(qint64(1) << 30);
    const auto more = [socket, left, piece] {
        // No more is queued once 256 KiB wait in the socket, so a slow client does not make the
        // server hold the gigabyte in memory.
        while (*left > 0 && socket->encryptedBytesToWrite() + socket->bytesToWrite() < 4 * chunk) {
            socket->write(piece);
            *left -= piece.size();
        }
    };
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

} // namespace

void LocalHttpsServer::answer(QSslSocket* socket) const {
    // Comes before the other modes and uses neither status_ nor body_.
    if (endless_) {
        switch (*endless_) {
        case Endless::StatusLine: socket->write("HTTP/1.1 200 "); return flood(socket, "A");
        case Endless::HeaderValue: socket->write("HTTP/1.1 200 OK\r\nX-Relleno: "); return flood(socket, "A");
        case Endless::Headers: socket->write("HTTP/1.1 200 OK\r\n"); return flood(socket, "X-Relleno: A\r\n");
        case Endless::ChunkSize:
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            return flood(socket, "0");
        }
    }
    if (chunk_ > 0) {
        QByteArray chunked =
            "HTTP/1.1 " + QByteArray::number(status_) +
            " Respuesta\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (qsizetype at = 0; at < body_.size(); at += chunk_) {
            const QByteArray piece = body_.mid(at, chunk_);
            // Sizes are hexadecimal, and the last piece may be shorter: 40 bytes in chunks of 16
            // go out as "10", "10" and "8". The extension after the size, like the trailer after
            // the final chunk, is valid HTTP that a client has to skip.
            chunked += QByteArray::number(piece.size(), 16) + ";relleno=si\r\n" + piece + "\r\n";
        }
        socket->write(chunked + "0\r\nX-Fin: si\r\n\r\n");
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status_) +
                      " Respuesta\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
    if (flood_ == 0 || floodAnnounced_)
        head += "Content-Length: " + QByteArray::number(flood_ > 0 ? flood_ : body_.size()) + "\r\n";
    if (!location_.isEmpty())
        head += "Location: " + location_.toEncoded() + "\r\n";
    if (compressed_)
        head += "Content-Encoding: deflate\r\n";
    socket->write(head + "\r\n");
    if (flood_ > 0) {
        static constexpr qint64 chunk = 64 * 1024;
        auto left = std::make_shared<qint64>(flood_);
        const auto more = [socket, left] {
            while (*left > 0 && socket->encryptedBytesToWrite() + socket->bytesToWrite() < 4 * chunk) {
                // The last piece is cut to fit, so the sum is exactly flood_: 100000 bytes go out
                // as 65536 and 34464.
                const qint64 size = std::min(chunk, *left);
                socket->write(QByteArray(size, ' '));
                *left -= size;
            }
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        more();
        return;
    }
    if (pause_.count() > 0) {
        // As a child of the socket, the timer goes away with it when the client leaves.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        // The body is captured as a copy, so a later answers() does not change a reply that is
        // still dripping.
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = body_] {
            if (*sent < body.size())
                socket->write(body.sliced((*sent)++, 1));
            else
                timer->stop();
        });
        timer->start(pause_);
        return;
    }
    socket->write(body_);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
}

void LocalHttpsServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(QSslCertificate(contentOf(hostCertificate().certificate)));
    socket->setPrivateKey(QSslKey(contentOf(hostCertificate().key), QSsl::Ec));
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        const qsizetype headEnd = received->indexOf("\r\n\r\n");
        // A request can arrive in several pieces; until the blank line and then the announced
        // length are there, the next readyRead continues.
        if (headEnd < 0)
            return;
        const QByteArray head = received->first(headEnd);
        const qsizetype length = header(head, "content-length").toLongLong();
        if (received->size() < headEnd + 4 + length)
            return;
        // The path is the second word of the request line: "POST /ws HTTP/1.1" gives "/ws".
        // Recording comes before the test of silent_, so a silent server still shows what it was
        // sent.
        requests.push_back({head.split(' ').value(1), header(head, "soapaction"), received->mid(headEnd + 4, length)});
        received->clear();
        if (!silent_)
            answer(socket);
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}
