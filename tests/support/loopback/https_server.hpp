#pragma once
#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

#include <vector>

/// A web service on the loopback address, over TLS with a certificate of its own, that answers as it is told. It is
/// served by the event loop of whoever waits for it.
class LocalHttpsServer : public QTcpServer {
public:
    struct Request {
        QByteArray path;
        QByteArray soapAction;
        QByteArray body;
    };

    /// The certificate names "localhost" and 127.0.0.1; `authorities()` is the file that vouches for it.
    LocalHttpsServer();

    static QString authorities();
    QUrl url(const QString& path) const;

    /// Every request from now on gets this status and body.
    void answers(QByteArray body, int status = 200);
    /// Takes requests and never answers them.
    void staysSilent() { silent_ = true; }

    std::vector<Request> requests;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
};
