/*
 * Has the openssl program make a self-signed certificate and its key in a temporary folder, once,
 * and hands out the paths of both.
 */
#include "tests/support/loopback/host_certificate.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <stdexcept>

namespace {

HostCertificate made() {
    // The process number keeps test programs that run at the same time from overwriting each
    // other's key.
    const QString folder = QDir::temp().filePath("loopback-tls-" + QString::number(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    HostCertificate host{folder + "/host.pem", folder + "/host.key"};
    QProcess openssl;
    // "-nodes" leaves the key without a passphrase, so the servers can load it unattended.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", host.key, "-out", host.certificate, "-days", "2", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the loopback host's certificate");
    return host;
}

} // namespace

const HostCertificate& hostCertificate() {
    // If made() throws, nothing is kept and the next call tries again.
    static const HostCertificate host = made();
    return host;
}
