#pragma once
#include <QStringList>

#include <chrono>

#include <vector>

namespace day {

struct Plan {
    int tills = 4;
    int sales = 200; ///< customers served, at all the tills together
    quint32 seed = 1;
    int kills = 0;
    int cuts = 0;      ///< of the power, which stop every program at once
    int drops = 0;     ///< on a server, of the connection of a till or of the daemon
    int fullDisks = 0; ///< on SQLite, of a few seconds each
    QString pdfFolder;
};

/// A fault that a shop meets besides a kill, after so many customers: the server drops the connection of a till (1
/// and up) or of the daemon (0); or the disk is full for that long.
struct Fault {
    int due = 0;
    int till = 0;
    std::chrono::milliseconds length{};
};

/// A SIGKILL for a till. If the job in hand ends before its moment comes, it comes then.
struct Kill {
    int statement = 0; ///< before this statement of the job, which reaches every state that the database can be left in
    int millisecond = 0; ///< or else this far into the job, which may be in the middle of a commit or of a PDF
};

/// Something for a cashier to do.
struct Job {
    /// `NextMorning` is the till's next start, once the day has ended: its cashier logs in and leaves, and the till
    /// prints what it kept for its next start.
    enum class Kind { Open, Serve, Close, NextMorning };

    Kind kind;
    int customer = 0;
    std::vector<Kill> kills; ///< the first falls on the job, and any others on the restarts that follow
};

/// What the seed makes of a plan.
struct Schedule {
    std::vector<std::vector<Job>> tills;
    std::vector<int> daemonKills; ///< after how many customers each is due, in order
    std::vector<int> cuts;        ///< of the power, in the same way
    std::vector<Fault> drops;     ///< in order
    std::vector<Fault> fullDisks; ///< in order
};

Schedule scheduleOf(const Plan& plan);

} // namespace day
