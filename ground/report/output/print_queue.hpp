#pragma once

#include "ground/report/printer.hpp"

#include <QDateTime>

#include <optional>

namespace report {

/// A document handed to one of the system's print queues under a name of its own, so that the queue can be asked
/// afterwards, by another run of the program too, whether it came out.
struct QueuedJob {
    QString queue; ///< the printer's queue, without an instance's name
    QString name;  ///< the job's name in the queue: the document's title and a token that no other job has
    /// When it was noted, before it was handed over, by the system's clock, which stamps the queue's jobs.
    QDateTime noted;

    /// A new job of that title for that printer, noted now.
    [[nodiscard]] static QueuedJob named(const QString& printer, const QString& title);
    /// Empty when `text` is not what `text()` writes.
    [[nodiscard]] static std::optional<QueuedJob> read(const QString& text);
    /// As `Printer::Watch::handing` hears it: the queue, the moment and the name, apart by slashes, which neither a
    /// queue's name nor a file's holds.
    [[nodiscard]] QString text() const;
};

/// What the system's print queue says of the job: printed once it came out, or while it waits its turn and will;
/// not printed when it was cancelled or aborted, or when it is not there and the queue still keeps every job handed
/// over since it was noted. Unknown when no queue answers, when the queue may have let the job go from its history, or
/// when it keeps the names of some of its jobs from this user, as it does those of other users.
[[nodiscard]] Printer::Outcome outcomeInQueue(const QueuedJob& job);

} // namespace report
