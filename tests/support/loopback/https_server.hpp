#pragma once
#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <optional>
#include <vector>

class QSslSocket;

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
    /// Answers every request by sending it on, with a 307, to that address.
    void redirectsTo(const QUrl& target) { answers({}, 307), location_ = target; }
    /// Sends the answer a byte at a time, with a pause between them: never silent for long, and never done.
    void drips(QByteArray body, std::chrono::milliseconds pause) { answers(std::move(body)), pause_ = pause; }
    /// Sends an answer of that many bytes, as fast as the client takes it, with its length announced or not.
    void floods(qint64 size, bool announced) { answers({}), flood_ = size, floodAnnounced_ = announced; }

    /// The part of an answer that a hostile server never ends, sending a gigabyte of it as fast as it is taken.
    enum class Endless { StatusLine, HeaderValue, Headers, ChunkSize };
    void neverEnds(Endless part) { answers({}), endless_ = part; }
    /// Sends the body compressed, though nobody asked for it: a small answer that inflates to a huge one.
    void compresses(QByteArray body) { answers(qCompress(body).sliced(4)), compressed_ = true; }
    /// Sends the body in chunks of that size.
    void answersInChunks(QByteArray body, qsizetype size) { answers(std::move(body)), chunk_ = size; }

    std::vector<Request> requests;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QSslSocket* socket) const;

    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
    QUrl location_;
    std::chrono::milliseconds pause_{0};
    qint64 flood_ = 0;
    bool floodAnnounced_ = true;
    std::optional<Endless> endless_;
    qsizetype chunk_ = 0;
    bool compressed_ = false;
};
