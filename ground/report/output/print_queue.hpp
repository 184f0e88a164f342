#pragma once

#include "ground/report/printer.hpp"

#include <QDateTime>

#include <optional>
#include <span>
#include <vector>

namespace report {

/// A document handed to one of the system's print queues under a name of its own, so that the queue can be asked
/// afterwards, by another run of the program too, whether it came out.
struct QueuedJob {
    /// A job that the server had finished with when this one was noted, by which its history is known to be the same
    /// one afterwards: a server started anew numbers its jobs from 1 again, and another server has other jobs.
    struct Witness {
        int number = 0;
        qint64 created = 0; ///< in seconds since the epoch, as the server stamped it
        friend bool operator==(const Witness&, const Witness&) = default;
    };

    QString queue; ///< the printer's queue, without an instance's name
    QString name;  ///< the job's name in the queue: the document's title and a token that no other job has
    /// When it was noted, before it was handed over, by the system's clock, which stamps the queue's jobs.
    QDateTime noted;
    /// None when the server kept no finished job, or did not answer.
    std::optional<Witness> witness;

    /// A new job of that title for that printer, noted now, with the server's newest finished job for its witness.
    [[nodiscard]] static QueuedJob named(const QString& printer, const QString& title);
    /// Empty when `text` is not what `text()` writes.
    [[nodiscard]] static std::optional<QueuedJob> read(const QString& text);
    /// As `Printer::Watch::handing` hears it: the queue, the moment, the witness and the name, apart by slashes, which
    /// neither a queue's name nor a witness holds.
    [[nodiscard]] QString text() const;
};

/// What the system's print server says, asked in one exchange that ends within a few seconds however the server
/// fares. Of each job: printed once it came out, or while it waits its turn and will; not printed when it was
/// cancelled or aborted, or when it is not there while its witness still is, as the server lets jobs go in the order in
/// which they finish. Unknown when no server answers in time, when the job has no witness or the witness is gone (a
/// server whose history began again, or another one), or when the server keeps the names of some of its jobs from
/// this user, as it does those of other users. And, when `queue` is given, blank for the usual one, what the cashier
/// must be told when that queue is stopped, with no paper or its cover open or disabled by hand: it takes documents
/// and prints none until it is started again.
[[nodiscard]] Printer::Account accountOfServer(std::span<const QueuedJob> jobs,
                                               const std::optional<QString>& queue = std::nullopt);

/// Whether that queue is stopped, as `accountOfServer` tells.
[[nodiscard]] std::optional<QString> stoppedQueue(const QString& queue);

} // namespace report
