#pragma once

#include "ground/report/printer.hpp"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace report {

/// How long one exchange with the system's print server may last as a whole, from the connection to the last byte of
/// its last answer, whatever the server does: it may hang, answer a byte at a time or take the connection and say
/// nothing. Long enough for a server that answers, short enough for a cashier who waits.
inline constexpr std::chrono::milliseconds printServerPatience{2000};

/// A document handed to one of the system's print queues under a name of its own, so that the queue can be asked
/// afterwards, by another run of the program too, whether it came out.
struct QueuedJob {
    /// A job of the same queue that the server had finished with when this one was noted, by which the queue's history
    /// is known to be the same one afterwards: a server started anew numbers its jobs from 1 again, another server has
    /// other jobs, and a queue whose jobs were purged, or that was deleted and made again, has lost them.
    struct Witness {
        int number = 0;
        qint64 created = 0; ///< in seconds since the epoch, as the server stamped it
        friend bool operator==(const Witness&, const Witness&) = default;
    };

    QString queue; ///< the printer's queue, without an instance's name
    QString name;  ///< the job's name in the queue: the document's title and a token that no other job has
    /// When it was noted, before it was handed over, by the system's clock, which stamps the queue's jobs.
    QDateTime noted;
    /// None when the queue kept no finished job, or did not answer.
    std::optional<Witness> witness;

    /// A name for a new job of that title, which no other job has.
    [[nodiscard]] static QString nameFor(const QString& title);
    /// Empty when `text` is not what `text()` writes.
    [[nodiscard]] static std::optional<QueuedJob> read(const QString& text);
    /// As `Printer::Watch::handing` hears it: the queue, the moment, the witness and the name, apart by slashes, which
    /// neither a queue's name nor a witness holds.
    [[nodiscard]] QString text() const;
};

/// A document on its way to the print server, through as many attempts as it takes.
struct PaperJob {
    QString queue; ///< blank for the usual one, until the server names it
    QString name;  ///< of the job, the same at every attempt
    QByteArray pdf;
    /// What `handing` heard last, once it has heard of the job: it may have reached the server since.
    std::optional<QueuedJob> noted;
};

/// What came of one attempt to hand a document to the print server.
struct Handover {
    enum class Result {
        Queued,     ///< the queue has the job, which comes out in its turn
        Unanswered, ///< no server answered within its patience: it may be tried again
        Full,       ///< the queue refused it for now, as one holding all the jobs it may: it may be tried again
        Uncertain,  ///< it may have reached the queue, which cannot tell: the note that says so stands; `failure` why
        Failed,     ///< `failure` says why, in the operator's words: it did not come out
    };
    Result result = Result::Unanswered;
    QString failure;
    /// Of a job that the queue has and does not print yet.
    std::optional<Printer::Delay> delay;
};

/// Hands the document to its queue in one exchange, which ends by `until` at the latest: the usual queue is asked for
/// when the job names none, the queue's newest finished job is taken for its witness, `handing` hears the job, and the
/// queue takes it. A job that may have reached the server at an earlier attempt is looked for first, and is not handed
/// over again when the queue has it: so a document comes out once, however often its server failed to answer. One
/// that the queue may have let go of since cannot be told from one that never came, and is uncertain. `asksIfWaiting`
/// asks whether the queue is stopped once it has the job; a job that the server holds is told in any case.
[[nodiscard]] Handover handToServer(PaperJob& job, const std::function<std::optional<QString>(const QString&)>& handing,
                                    bool asksIfWaiting, std::chrono::steady_clock::time_point until);

/// What the system's print server says, asked in one exchange that ends within its patience however the server
/// fares. Of each job: printed once it came out, or while it waits its turn and will; not printed when it was
/// cancelled or aborted, or when it is not in its queue while its witness still is, as a queue lets jobs go in the
/// order in which they finish. Unknown when no server answers in time, when the job has no witness or the witness is
/// gone (a server whose history began again, or another one, or a queue purged or made anew), or when the queue keeps
/// the names of some of its jobs from this user, as it does those of other users. And, when `queue` is given, blank
/// for the usual one, what the cashier must be told when that queue is stopped, with no paper or its cover open or
/// disabled by hand: it takes documents and prints none until it is started again; or when the server did not answer
/// in time, and what is handed to it waits until it does.
[[nodiscard]] Printer::Account accountOfServer(std::span<const QueuedJob> jobs,
                                               const std::optional<QString>& queue = std::nullopt);

/// The names of the server's queues, asked within its patience; empty when it did not answer.
[[nodiscard]] QStringList queueNames();

} // namespace report
