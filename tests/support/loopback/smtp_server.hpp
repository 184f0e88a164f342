#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// A mail server on the loopback address that keeps what it is given, for as long as it lives. With a user, it takes
/// mail only after a login with that user and password. It offers STARTTLS with the loopback host's certificate, unless
/// told to play a server that has none or that turns it down.
class LocalSmtpServer {
public:
    enum class Tls { Offered, NotOffered, Refused };

    struct Mail {
        QString from;
        QStringList recipients;
        QByteArray data; ///< as it came, without the closing dot
    };

    explicit LocalSmtpServer(QString user = {}, QString password = {}, Tls tls = Tls::Offered);
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;
    ~LocalSmtpServer();

    QString url() const { return "smtp://127.0.0.1:" + QString::number(port_); }
    /// The file of the authorities that vouch for the server's certificate.
    static QString authorities();
    std::vector<Mail> mails() const;
    int logins() const { return logins_; }
    /// Logins tried, right or wrong, on a connection that was not encrypted: credentials that travelled in clear.
    int loginsInClear() const { return loginsInClear_; }

private:
    void serve();
    void converse(int connection);

    QString user_;
    QString password_;
    Tls tls_;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> encryption_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> logins_ = 0;
    std::atomic<int> loginsInClear_ = 0;
    mutable std::mutex mutex_;
    std::vector<Mail> mails_;
    std::thread thread_;
};
