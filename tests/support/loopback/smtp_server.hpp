#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

/// A mail server on the loopback address that keeps what it is given, for as long as it lives. With a user, it takes
/// mail only after a login with that user and password.
class LocalSmtpServer {
public:
    struct Mail {
        QString from;
        QStringList recipients;
        QByteArray data; ///< as it came, without the closing dot
    };

    explicit LocalSmtpServer(QString user = {}, QString password = {});
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;
    ~LocalSmtpServer();

    QString url() const { return "smtp://127.0.0.1:" + QString::number(port_); }
    std::vector<Mail> mails() const;
    int logins() const { return logins_; }

private:
    void serve();
    void converse(int connection);

    QString user_;
    QString password_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> logins_ = 0;
    mutable std::mutex mutex_;
    std::vector<Mail> mails_;
    std::thread thread_;
};
