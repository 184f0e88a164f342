#pragma once
#include "shared/core/random.hpp"
#include "shared/db/database.hpp"
#include "tools/day/program.hpp"

#include <QElapsedTimer>

namespace day {

/// Looks after the real Noctar as its operator would. Between passes the daemon waits for up to a minute, and no key
/// reaches it off screen, so the keeper stops it and starts it again where the day cannot wait that long.
class DaemonKeeper {
public:
    DaemonKeeper(const db::Source& source, const QString& folder, quint32 seed);

    /// Takes one short look. Throws when the daemon has ended by itself.
    void watch();
    /// Kills it in the middle of a pass, unless there is nothing to post, and starts it again.
    void kill();
    /// Lets it post all that it will, and stops it.
    void finish();

private:
    qint64 backlog();
    bool hasPostedMore();
    bool awaitPosting(std::chrono::milliseconds limit);
    void wake();
    void stop();
    void start();

    db::Database db_;
    Program noctar_;
    Random random_;
    qint64 posted_ = 0;
    QElapsedTimer idle_;
};

} // namespace day
