#pragma once

#include <QProcess>
#include <QString>

#include <optional>
#include <vector>

/// How a test's print queue is set up.
struct PrintQueueSetUp {
    int keptJobs = 0;            ///< the jobs that the server keeps, finished ones too; 0 keeps every one
    bool printerStopped = false; ///< the printer takes jobs and prints none
};

/// A print queue of the test's own: a CUPS server run from a folder of the test's, reached on a socket there, which
/// CUPS_SERVER names while it runs, with one printer, `caja`, the usual one, that prints into nothing.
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
    [[nodiscard]] std::vector<Job> jobs() const;
    void cancel(int number) const;
    /// Hands the printer a job with no name, as the queue lists a job whose name it keeps from this user.
    void takesANamelessJob() const;
    /// Returns once every job of the printer has finished, or after ten seconds.
    void waitUntilFinished() const;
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
