#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Stands on loopback between a program and the test's server, passing on what each side says, and can lose the
/// answer to one commit: the commit reaches the server, which keeps it, and the program never hears so. What the
/// server says after that (such as that its backend was terminated) reaches the program as it comes.
class CommitAnswerLosing {
public:
    /// `serverPort` is the server's, on 127.0.0.1.
    explicit CommitAnswerLosing(int serverPort);
    CommitAnswerLosing(const CommitAnswerLosing&) = delete;
    CommitAnswerLosing& operator=(const CommitAnswerLosing&) = delete;
    ~CommitAnswerLosing();

    [[nodiscard]] int port() const { return port_; }
    /// Loses the answer to the first commit sent after a message that holds `marker`, and then runs `lost`, on the
    /// thread that passes the connection's messages on.
    void loseCommitAfter(const QByteArray& marker, std::function<void()> lost);
    /// From the lost answer on, every new connection is closed as soon as it is made, as by a server that is gone.
    void refuseAfterTheLoss() { refusesAfterLoss_ = true; }
    [[nodiscard]] bool lostOne() const { return lostOne_; }

private:
    void accept();
    void relay(int client);

    int listener_ = -1;
    int port_ = 0;
    int serverPort_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> lostOne_ = false;
    std::atomic<bool> refusesAfterLoss_ = false;
    std::mutex mutex_;
    QByteArray marker_;
    std::function<void()> lost_;
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};

/// The data source `source` reached on another port.
QString onPort(const QString& source, int port);

/// The port of the server that ./dev started.
int serverPort();
