#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

/// One end of the line between a test and its child.
class Channel {
public:
    /// One line of text.
    void send(const QString& line) const;
    /// Waits for the other side's next line. Empty text once that side has ended; throws after a minute of silence.
    QString receive() const;

protected:
    friend class ChildProcess;
    int socket_ = -1;
};

/// Runs a function in a process of its own, for tests in which programs meet in the database. The function opens its
/// own db::Database and touches no connection or widget of the test. Start it with no transaction open.
///
///     ChildProcess other([&](const Channel& test) { db::Database mine(scratch.source()); ...; test.send("done"); });
///     EXPECT_EQ(other.receive(), "done");
class ChildProcess : public Channel {
public:
    explicit ChildProcess(const std::function<void(const Channel& test)>& work);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Waits for its end. False when the function threw or the process died.
    [[nodiscard]] bool succeeded();
    /// As a power cut would.
    void kill();

private:
    int pid_ = 0;
    std::optional<int> status_;
};

/// What a program said and the status it ended with.
struct Ended {
    int code = -1; ///< also when it did not end within a minute
    std::string out;
    std::string errors;
};

/// Runs a program to its end without a display, for what it says before it opens one.
Ended runToEnd(const QString& program, const QStringList& arguments);
