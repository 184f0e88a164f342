#pragma once
#include "ground/core/random.hpp"
#include "ground/db/database.hpp"
#include "tools/day/mains.hpp"

#include <QElapsedTimer>

#include <functional>
#include <map>

namespace day {

/// Looks after the real Noctar as its operator would. Between passes the daemon waits for up to a minute, and no key
/// reaches it off screen, so the keeper stops it and starts it again where the day cannot wait that long.
class DaemonKeeper {
public:
    DaemonKeeper(const db::Source& source, const QString& folder, quint32 seed, Mains& mains);
    DaemonKeeper(const DaemonKeeper&) = delete;
    DaemonKeeper& operator=(const DaemonKeeper&) = delete;
    ~DaemonKeeper() { mains_.forget(noctar_); }

    /// Takes one short look. Throws when the daemon has ended by itself.
    void watch();
    /// Kills it in the middle of a pass, unless there is nothing to post, and starts it again. A keeper that is
    /// `behind` its kills, the next one due already, kills it at once.
    void kill(bool behind = false);
    /// Lets it post what waits now, as far as it will, and leaves it running.
    void catchUp();
    /// Lets it post all that it will, and stops it.
    void finish();
    /// Cuts the shop's power in the middle of whatever the daemon and the tills do, its own connection gone with
    /// them, runs `whileOff` and starts the daemon again once the power is back.
    void cutThePower(const std::function<void()>& whileOff);

    /// The server drops the connection of the daemon, or of the till at that workstation.
    void dropConnection(const QString& workstation = {});
    /// Fills the disk of every program for that long, on SQLite.
    void fillTheDisk(std::chrono::milliseconds length);

    /// The tickets that wait for it.
    qint64 backlog();

    /// How long the daemon took to post again after each fault of a kind, from the moment it fell, where there was
    /// something to post.
    std::map<QString, std::vector<std::chrono::milliseconds>> postedAgainAfter;
    /// What the daemon said each time that an error of the database ended it, as its log has it.
    QStringList lastWordsOnErrors;

private:
    /// The daemon ends by itself only on an error of the database, which it has said, and is then started again, as a
    /// service manager starts it; it ends otherwise only when the keeper stops it.
    void throwIfEnded();
    /// As its standard error, in `words`, says.
    bool endedOnADatabaseError(const QString& words);
    /// Drops what one that has ended, or that was never started, said on its standard error: the next one's last words
    /// are its own.
    void forgetWhatItSaid();
    void measureFrom(const QString& fault);
    bool hasPostedMore();
    /// Between two passes for longer than a pass waits: gone to rest, where no key wakes it.
    [[nodiscard]] bool isResting() const;
    bool awaitPosting(std::chrono::milliseconds limit);
    /// Wakes it whenever it has posted nothing for a while, until `done`, or until it posts nothing even then.
    void postUntil(const std::function<bool()>& done);
    void wake();
    void stop();
    void start();

    db::Source source_;
    std::optional<db::Database> db_;
    Program noctar_;
    Mains& mains_;
    Random random_;
    QDateTime newestPosted_;
    QElapsedTimer idle_;
    QString folder_;
    std::vector<std::pair<QString, QElapsedTimer>> unmeasured_; ///< faults after which it has not posted yet
};

} // namespace day
