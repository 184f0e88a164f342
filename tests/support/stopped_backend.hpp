#pragma once

#include "ground/db/database.hpp"

#include <csignal>
#include <stdexcept>

/// Stops, as a server that hangs, the test server's process that serves the connection introduced so: its kernel still
/// acknowledges what is sent to it, and nothing answers. It goes on when this ends, whatever happened meanwhile.
class StoppedBackend {
public:
    StoppedBackend(db::Database& from, const QString& introducedAs) {
        // The server serves the other tests' databases too, whose programs introduce themselves alike.
        const db::RawResult found = from.execSQL(
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND application_name = '" +
            QString(introducedAs).replace('\'', "''") + "'");
        if (found.rows.size() != 1)
            throw std::runtime_error("no one backend of " + introducedAs.toStdString());
        pid_ = static_cast<pid_t>(found.rows.front().front().toString().toInt());
        if (::kill(pid_, SIGSTOP) != 0)
            throw std::runtime_error("the backend cannot be stopped");
    }
    StoppedBackend(const StoppedBackend&) = delete;
    StoppedBackend& operator=(const StoppedBackend&) = delete;
    ~StoppedBackend() { goesOn(); }

    void goesOn() {
        if (pid_ != 0)
            ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};
