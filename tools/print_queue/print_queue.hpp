#pragma once

#include <QProcess>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct _ipp_s; // an IPP request, as the print server's library declares it

/// A print server of one's own, for the tests and the simulated day, and what goes wrong with one in a shop.
namespace tools {

/// How a private print queue is set up.
struct PrintQueueSetUp {
    /// The jobs that the server keeps, finished ones too; 0 keeps every one, and none set keeps as many as a server
    /// keeps by default (500), as a shop's does.
    std::optional<int> keptJobs{};
    bool printerStopped = false; ///< the printer takes jobs and prints none
    QString stoppedBecause{};    ///< what was said as it was stopped, as `cupsdisable -r` says it
    bool holdsJobs = false;      ///< every job waits until somebody releases it, as `job-hold-until-default=indefinite`
    bool secondQueue = false;    ///< a second printer, `oficina`, on the same server
    /// The folder into which the printer `caja` puts each job that comes out, as the PDF file that it was given, named
    /// by the job's number and its name: "12-Imprime-Comprobante-2015-….pdf". Blank: it prints into nothing.
    QString printsInto{};
    /// The number that the server gives its next job, as one that has numbered that many before; none starts at 1.
    std::optional<int> nextJobNumber{};
};

/// A print queue of one's own: a CUPS server run from a folder, reached on a socket there, which CUPS_SERVER names
/// while it runs, with one printer, `caja`, the usual one; and `oficina` when asked for. Every question and order of
/// its own goes to the server's socket, whatever CUPS_SERVER names meanwhile.
/// A machine that cannot run one says why (`unavailable`).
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
    /// The socket on which the server answers.
    [[nodiscard]] QString socket() const;
    /// Every job of the printer, the finished ones too, in their order.
    [[nodiscard]] std::vector<Job> jobs(const char* queue = "caja") const;
    void cancel(int number) const;
    /// Moves the job to another printer, where it comes out in its turn, as a technician does with `lpmove`.
    void moves(int number, const char* queue) const;
    /// A job of another program's, which comes out on that printer.
    void printsOn(const char* queue) const;
    /// Whether the server keeps in memory no more than the number and state of the printer's finished job `number`,
    /// as it does a moment after the job finishes, until somebody asks for more of it: a question of no more than
    /// those and its name lists it nameless. Read back for a question, the job stays whole in memory for a minute, and
    /// for as long as it is asked about again within one.
    [[nodiscard]] bool keepsOnlyTheNumberOf(int number, const char* queue = "caja") const;
    /// So many jobs of another program's on `caja`, each cancelled as soon as it is taken: a history of finished jobs,
    /// made in a few seconds for thousands.
    void hasFinished(int count) const;
    /// Lets every job of the printer go, finished ones too, as `cancel -a -x` does.
    void purges(const char* queue) const;
    /// Deletes the printer, as `lpadmin -x` does; the jobs that it had not printed yet are lost with it.
    void deletes(const char* queue) const;
    /// Deletes the printer, and makes it again as it was set up, the usual one again if it was, as `lpadmin -x` and
    /// `lpadmin -p` do. The jobs that it had not printed yet are lost with it.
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
    /// Returns once every job of the printer has finished, or once `patience` has passed: whether they all had.
    bool waitUntilFinished(const char* queue = "caja",
                           std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    /// The server stops where it is, its socket still taking connections, as one that hangs; `answers` lets it go on.
    void hangs() const;
    void answers() const;
    /// The printer `caja` takes jobs and prints none, saying why, as `cupsdisable -r` stops it; `starts` starts it
    /// again.
    void stops(const QString& because) const;
    void starts() const;
    /// Every job that `caja` is given from now on waits until it is released; `releases` lets them all go, and takes
    /// the next ones as they come.
    void holdsJobs() const;
    void releases() const;
    /// Stops the server as its service manager does, and starts it again on the same folder: with the jobs that it
    /// keeps, or, not `keepingItsHistory`, with none, as a server whose spool was emptied numbers its jobs from 1
    /// again. A history is let go only when every job of `caja` had finished as it stopped, as one that waited to be
    /// printed would be lost: returns whether it was. Whoever else prints on it meanwhile is held back by the caller.
    /// False when the server does not start again, which `unavailable` then says.
    bool restarts(bool keepingItsHistory);
    /// A server that nobody runs, for a program that must find none.
    [[nodiscard]] static QString nowhere(const QString& folder);

private:
    /// The printer's jobs in their order: `which` "all", or "not-completed", those still to print.
    [[nodiscard]] std::vector<Job> listed(const char* queue, const char* which) const;
    std::optional<QString> start();
    void stop();
    /// Sets a printer's attributes, as `lpadmin -p` does, by `adds` to an IPP request.
    void modifies(const char* queue, const std::function<void(_ipp_s*)>& adds) const;
    /// The printer's device, as it was set up.
    [[nodiscard]] QString deviceOf(const char* queue) const;

    QString folder_;
    PrintQueueSetUp setUp_;
    int generation_ = 0; ///< how often its history began again
    QByteArray previous_;
    bool hadPrevious_ = false;
    QProcess server_;
    std::optional<QString> unavailable_;
};

/// Makes programs of this process look for the print queue where CUPS_SERVER says now, not where it said before.
void lookForThePrintQueueAgain(const QString& server);

/// Stands between the programs and a print server, on a socket of its own, as a network between them does: it passes
/// every byte on either way, and it can lose answers, or hold everything, while the server itself goes on.
class PrintServerRelay {
public:
    /// Listens on `socket`, and passes each connection on to the server's.
    PrintServerRelay(const QString& socket, const QString& server);
    PrintServerRelay(const PrintServerRelay&) = delete;
    PrintServerRelay& operator=(const PrintServerRelay&) = delete;
    ~PrintServerRelay();

    /// While on, a connection whose request handed the server a document is closed as the server begins to answer it:
    /// the document has reached the server, and its program never hears so.
    void losesAnswers(bool losing) { losesAnswers_ = losing; }
    /// Each answer of the server reaches the program so long after the server began to give it, as over a slow network
    /// or from a server that takes that long to think; zero passes it on at once.
    void delaysAnswers(std::chrono::milliseconds delay) { answersDelayed_ = delay; }
    /// How many answers it lost so.
    [[nodiscard]] int answersLost() const { return answersLost_; }
    /// While on, nothing goes either way, as over a network that stands still; what was sent meanwhile goes once it is
    /// off. So nothing reaches the server while its printers are changed behind the programs' backs.
    void holds(bool holding) { holds_ = holding; }
    /// While on, no new connection is passed on, and those open go on to their end, as before a server that is taken
    /// down in good order; `openConnections` tells when none is left.
    void takesNoNewConnections(bool taking) { refusesNew_ = taking; }
    /// While on, each new connection is closed at once, as a server that goes down to restart closes it.
    void hangsUp(bool hanging) { hangsUp_ = hanging; }
    [[nodiscard]] int openConnections() const { return open_; }

private:
    struct Connection;
    void serve();
    /// Passes on what waits on the connection; false once it is done with.
    bool pass(Connection& connection);

    QString socket_;
    QString server_;
    int listening_ = -1;
    std::atomic<bool> losesAnswers_{false};
    std::atomic<bool> holds_{false};
    std::atomic<bool> refusesNew_{false};
    std::atomic<bool> hangsUp_{false};
    std::atomic<int> open_{0};
    std::atomic<std::chrono::milliseconds> answersDelayed_{std::chrono::milliseconds::zero()};
    std::atomic<int> answersLost_{0};
    std::atomic<bool> ending_{false};
    std::thread relay_;
};

} // namespace tools
