/*
 * Opens a pseudo-terminal and holds one end, while the other is opened by the name that port()
 * gives. unplug() closes the held end, so port() is asked before it.
 */
#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

/// The device at the far end of a serial cable.
class PseudoTerminal {
public:
    PseudoTerminal() : end_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) { unlockpt(end_); }
    Q_DISABLE_COPY_MOVE(PseudoTerminal)
    ~PseudoTerminal() { unplug(); }

    QString port() const { return ptsname(end_); }
    void send(const QByteArray& bytes) const { ASSERT_EQ(write(end_, bytes.data(), bytes.size()), bytes.size()); }
    void unplug() { close(std::exchange(end_, -1)); }

    // The end is opened without blocking, so this takes what has arrived so far and does not wait
    // for more.
    QByteArray received() const {
        QByteArray bytes;
        std::array<char, 1024> buffer{};
        for (ssize_t count = 0; (count = read(end_, buffer.data(), buffer.size())) > 0;)
            bytes.append(buffer.data(), count);
        return bytes;
    }

    termios line() const {
        termios settings{};
        tcgetattr(end_, &settings);
        return settings;
    }

private:
    int end_;
};
