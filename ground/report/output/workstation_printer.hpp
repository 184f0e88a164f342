#pragma once

#include "ground/core/clock.hpp"
#include "ground/core/settings.hpp"
#include "ground/report/output/print_queue.hpp"
#include "ground/report/printer.hpp"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace os {
class OpenFolder;
}

namespace report {

/// Prints on the system's printer or, when the setting `pdffolder` names a folder, into a new PDF file there. A file
/// shows there only once it is whole, under a name of its own that it takes in one instant from a hidden passing one.
/// A document's file is its job: what `Watch::handing` hears is the name that it is about to take, a digest of what it
/// holds and its passing name, and `outcomeOf` looks in the folder for a file of that name that holds it (printed), or
/// for the passing file, which shows that it never took its name (not printed). On start the printer empties what its
/// workstation's printers killed while writing left, and keeps it for a week under a name that says so, the proof that
/// it never came out. A document that the folder no longer holds may have been taken away by whoever reads the folder:
/// unknown.
///
/// On the system's printer a document is a job of its queue, under a name that no other job has: what
/// `Watch::handing` hears is the queue, the moment, a witness of the queue's and that name, and `outcomeOf` asks the
/// queue what became of it. Every exchange with the print server ends within its patience (`printServerPatience`):
/// no question of the printer's waits on it longer, nor does `print`; only an attempt of the printer's own thread at a
/// document that waits is given longer, and the program waits for the one under way as it ends.
///
/// Drawing a document and writing it out take a few milliseconds of fonts and compression, which a cashier would
/// otherwise wait for between two customers. So one thread of its own prints every document, in the order in which
/// they were handed over: `print` waits for its turn and its result, `printLater` does not. A document handed over
/// with `printLater` while the print server does not answer waits for it, and is tried again every five seconds, the
/// ones after it behind it; each is told as waiting (`Watch::waiting`) as it joins them, and comes out once the server
/// answers, once only. `print` goes before the documents that wait for the server, and waits for the server no longer
/// than one exchange (`printServerPatience`), whatever the printer's thread is doing meanwhile.
class WorkstationPrinter final : public Printer {
public:
    /// `workstation` names the printer in the passing names of its files, so that a printer that shares the folder
    /// leaves its proof alone.
    WorkstationPrinter(const Settings& settings, const Clock& clock, const QString& workstation = {});
    WorkstationPrinter(const WorkstationPrinter&) = delete;
    WorkstationPrinter& operator=(const WorkstationPrinter&) = delete;
    /// Prints what is still waiting first, and tells the failures: of what did not go out by then too. A print server
    /// that does not answer holds it `longestWaitAtTheEnd` at most.
    ~WorkstationPrinter() override;

    std::optional<QString> print(const Document& document, const QString& printerName = {}) override;
    void printLater(const Document& document, const Failed& failed, const Watch& watch = {}) override;
    [[nodiscard]] Outcome outcomeOf(const QString& job) const override;
    [[nodiscard]] Account account(std::span<const QString> jobs) const override;
    [[nodiscard]] bool answersAtOnce(std::span<const QString> jobs) const override;
    [[nodiscard]] QStringList names() const override;

    /// Returns once everything handed over has been printed or has failed: for a server that does not answer, once it
    /// does.
    void waitUntilPrinted();

    /// The longest that an attempt to hand a document to a print server that does not answer lasts: a server that
    /// answers each of an exchange's questions a little late still gets the document at a later attempt.
    static constexpr std::chrono::milliseconds longestAttempt = printServerPatience * 4;
    /// The longest that the program waits for a print server that does not answer as it ends: the attempt under way
    /// ends within `longestAttempt`, and none begins once three seconds have passed.
    static constexpr std::chrono::milliseconds longestWaitAtTheEnd = longestAttempt;

    /// What became of one attempt to put a document out.
    struct Handed {
        std::optional<QString> failure;
        std::optional<Delay> delay; ///< of a document that waits, as `Watch::waiting` hears
        /// The print server did not answer, or its queue takes no more jobs for now: the document waits for it.
        bool triesAgain = false;
        /// It may have come out, and nobody can tell now: neither printed nor failed, the note of its job stands, and
        /// the next start asks about it.
        bool uncertain = false;
    };

private:
    using Moment = std::chrono::steady_clock::time_point;
    /// What the printer's thread does with one document, as often as it takes: it ends by the moment given.
    using Output = std::function<Handed(Moment until)>;
    using Done = std::function<void(Handed handed)>;
    using Delayed = std::function<void(const Delay& delay)>;

    /// A document handed over, and what its caller hears of it.
    struct Task {
        Output output;
        Done done;
        /// Waits for a print server that does not answer, and is tried again; else it fails at once, as for a caller
        /// who waits.
        bool waitsForTheServer = false;
        Delayed delayed{}; ///< told once that it waits for the server
        int attempts = 0;
        /// Of a document whose caller waits: by then it is out, or not tried at all.
        std::optional<Moment> deadline{};
        const void* caller = nullptr; ///< who waits for it, by which a document not begun by its deadline is taken back
    };

    /// A job's file in the folder: printed when it is there, holding what the job names; not printed when its passing
    /// file is there, or what was kept of it; else unknown. What lies under its name and is not the program's own file
    /// is named in `refused`.
    [[nodiscard]] Outcome outcomeInFolder(const QString& job, QStringList& refused) const;

    /// The print folder, open, or why it is not.
    struct PrintFolder {
        enum class Use { Reads, Writes };
        std::shared_ptr<const os::OpenFolder> folder;
        QString failure{};
    };
    /// The folder that the path names, opened at its first use, made then when it is to be written, and the same folder
    /// ever after: whoever may write in the folder above renames it away and puts his own, or a link to one, in its
    /// place, and has no document written there. A path that no longer names the folder opened for it gives none.
    [[nodiscard]] PrintFolder printFolder(const QString& path, PrintFolder::Use use) const;

    /// The destination is chosen at once, on the caller's thread, which owns the settings and the clock. A queue is
    /// asked whether it is stopped once it has the document, when the watch hears of a document that waits.
    [[nodiscard]] Output outputOf(const Document& document, const QString& printerName, const Watch& watch = {});
    void enqueue(Task task);
    void work();
    /// Puts the task out, once, by the printer's thread; true when it is done with, false when it waits for the server.
    bool putOut(Task& task, std::unique_lock<std::mutex>& lock);
    /// Sets the task aside until the server answers, and tells its caller.
    void stall(Task task, const Delay& delay);
    /// Sets aside, in their order, the documents handed over to wait for the server, once one of them waits for it.
    void stallTheWaiting();

    const Settings& settings_;
    const Clock& clock_;
    const QString owner_; ///< in the passing names of its files

    mutable std::mutex folderMutex_;
    mutable QString heldPath_; ///< the print folder's, as the setting named it when it was opened
    mutable std::shared_ptr<const os::OpenFolder> heldFolder_;
    QObject home_; ///< of the thread that made the printer, where `printLater`'s failures are told

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> waiting_;
    std::deque<Task> stalled_; ///< in their order, behind the first that the print server did not answer for
    Moment triesAgainAt_{};    ///< the first of the stalled
    Delay stalledFor_;
    bool printing_ = false;
    bool stopping_ = false;
    Moment givesUpAt_{}; ///< once stopping, the end of what a print server that does not answer is given
    /// Once the print folder has been rid of what killed printers left, as the printer's thread does first: a file
    /// taken away meanwhile would show neither as there nor as gone.
    std::shared_future<void> folderTidied_;
    std::thread printer_;
};

} // namespace report
