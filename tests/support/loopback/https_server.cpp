#include "tests/support/loopback/https_server.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>

#include <stdexcept>

namespace {

/// A certificate and key of the loopback host, made once for the process.
struct HostCertificate {
    QString certificate;
    QString key;

    HostCertificate() {
        const QString folder =
            QDir::temp().filePath("loopback-tls-" + QString::number(QCoreApplication::applicationPid()));
        QDir().mkpath(folder);
        certificate = folder + "/host.pem";
        key = folder + "/host.key";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=localhost",
                                  "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        if (!openssl.waitForFinished() || openssl.exitCode() != 0)
            throw std::runtime_error("openssl could not make the loopback host's certificate");
    }
};

const HostCertificate& hostCertificate() {
    static const HostCertificate made;
    return made;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    hostCertificate();
    listen(QHostAddress::LocalHost);
}

QString LocalHttpsServer::authorities() {
    return hostCertificate().certificate;
}

QUrl LocalHttpsServer::url(const QString& path) const {
    return QUrl("https://localhost:" + QString::number(serverPort()) + path);
}

void LocalHttpsServer::answers(QByteArray body, int status) {
    body_ = std::move(body);
    status_ = status;
    silent_ = false;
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
        if (headEnd < 0)
            return;
        const QByteArray head = received->first(headEnd);
        const qsizetype length = header(head, "content-length").toLongLong();
        if (received->size() < headEnd + 4 + length)
            return;
        requests.push_back({head.split(' ').value(1), header(head, "soapaction"), received->mid(headEnd + 4, length)});
        received->clear();
        if (silent_)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                      " Respuesta\r\nContent-Type: text/xml; charset=utf-8"
                      "\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
        socket->disconnectFromHost();
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}
