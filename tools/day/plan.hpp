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
    /// Where the tills print: PDF files in `pdfFolder`, or, on a print queue of the day's own, what its printer puts
    /// out into `pdfFolder`.
    enum class Printer { Folder, Queue };
    Printer printer = Printer::Folder;
    int printerFaults = 0; ///< of the print queue
    QString pdfFolder;
};

/// What goes wrong with the print queue, for a few seconds or at once.
struct PrinterFault {
    enum class Kind {
        Stopped,         ///< the printer takes jobs and prints none, as without paper, until it is started again
        Held,            ///< every job that it takes waits until somebody releases it
        Frozen,          ///< the server stops where it is, its socket still taking connections
        Restarted,       ///< the server is stopped and started again, with the jobs that it keeps
        RestartedAfresh, ///< the same, its history gone, as a server whose spool was emptied
        Remade,          ///< the printer is deleted, and made again
        AnswersLost,     ///< each document reaches the server, and the answer that it took it never arrives
    };
    int due = 0;
    Kind kind = Kind::Stopped;
    std::chrono::milliseconds length{}; ///< of one that lasts
};

/// "a stopped printer", as the day tells a fault of a kind.
QString nameOf(PrinterFault::Kind kind);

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
    std::vector<int> daemonKills;            ///< after how many customers each is due, in order
    std::vector<int> cuts;                   ///< of the power, in the same way
    std::vector<Fault> drops;                ///< in order
    std::vector<Fault> fullDisks;            ///< in order
    std::vector<PrinterFault> printerFaults; ///< in order
};

Schedule scheduleOf(const Plan& plan);

} // namespace day
