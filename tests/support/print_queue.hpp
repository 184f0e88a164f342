#pragma once

#include <QProcess>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

/// How a test's print queue is set up.
struct PrintQueueSetUp {
    int keptJobs = 0;            ///< the jobs that the server keeps, finished ones too; 0 keeps every one
    bool printerStopped = false; ///< the printer takes jobs and prints none
    QString stoppedBecause{};    ///< what was said as it was stopped, as `cupsdisable -r` says it
    bool holdsJobs = false;      ///< every job waits until somebody releases it, as `job-hold-until-default=indefinite`
    bool secondQueue = false;    ///< a second printer, `oficina`, on the same server
};

/// A print queue of the test's own: a CUPS server run from a folder of the test's, reached on a socket there, which
/// CUPS_SERVER names while it runs, with one printer, `caja`, the usual one, that prints into nothing; and `oficina`
/// when asked for.
/// A machine that cannot run one says why (`unavailable`), and the test skips.
class PrivatePrintQueue {
public:
    /// A job as the queue lists it.
    struct Job {
        int number = 0;
        QString name;
        bool finished = false;
        bool cancelled = false;
    };

    explicit PrivatePrintQueue(const QString& folder, PrintQueueSetUp setUp = {});
    PrivatePrintQueue(const PrivatePrintQueue&) = delete;
    PrivatePrintQueue& operator=(const PrivatePrintQueue&) = delete;
    /// Stops the server; CUPS_SERVER names what it named before.
    ~PrivatePrintQueue();

    /// Why the server could not be started; empty once it runs.
    [[nodiscard]] const std::optional<QString>& unavailable() const { return unavailable_; }
    /// Every job of the printer, the finished ones too, in their order.
    [[nodiscard]] std::vector<Job> jobs(const char* queue = "caja") const;
    void cancel(int number) const;
    /// A job of another program's, which comes out on that printer.
    void printsOn(const char* queue) const;
    /// Lets every job of the printer go, finished ones too, as `cancel -a -x` does.
    void purges(const char* queue) const;
    /// Deletes the printer, as `lpadmin -x` does.
    void deletes(const char* queue) const;
    /// Deletes the printer, and makes it again, as `lpadmin -x` and `lpadmin -p` do.
    void remakes(const char* queue) const;
    /// Each way in which a printer's history goes, whatever the server's other printers keep, by what it is called:
    /// its jobs purged, and the printer made anew.
    [[nodiscard]] std::vector<std::pair<const char*, std::function<void()>>>
    waysToLoseTheHistoryOf(const char* queue) const {
        return {{"its jobs purged", [this, queue] { purges(queue); }},
                {"the printer made anew", [this, queue] { remakes(queue); }}};
    }
    /// Hands the printer a job with no name, as the queue lists a job whose name it keeps from this user.
    void takesANamelessJob() const;
    /// Returns once every job of the printer has finished, or after ten seconds.
    void waitUntilFinished(const char* queue = "caja") const;
    /// The server stops where it is, its socket still taking connections, as one that hangs; `answers` lets it go on.
    void hangs() const;
    void answers() const;
    /// A server that nobody runs, for a program that must find none.
    [[nodiscard]] static QString nowhere(const QString& folder);

private:
    std::optional<QString> start(const PrintQueueSetUp& setUp);

    QString folder_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    QProcess server_;
    std::optional<QString> unavailable_;
};

/// Makes programs of this process look for the print queue where CUPS_SERVER says now, not where it said before.
void lookForThePrintQueueAgain(const QString& server);

/// A print server that takes every connection and answers a byte at a time, each after a pause too short to count as
/// silence, as a slow network or a printer's half-dead server does; CUPS_SERVER names it while it lives.
class TricklingPrintServer {
public:
    explicit TricklingPrintServer(const QString& folder);
    TricklingPrintServer(const TricklingPrintServer&) = delete;
    TricklingPrintServer& operator=(const TricklingPrintServer&) = delete;
    ~TricklingPrintServer();

private:
    void serve();

    QString socket_;
    int listening_ = -1;
    std::atomic<bool> ending_{false};
    std::thread server_;
};
