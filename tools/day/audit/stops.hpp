#pragma once
#include "tools/day/audit/audit.hpp"

#include <QFileInfo>

#include <map>
#include <vector>

// What the stops of the tills excuse of a printout that is missing: a voucher, an acknowledgment.
namespace audit {

/// A moment as a row stores it, "2027-01-03 12:45:19.123".
QDateTime momentOf(const QString& stored);

/// The first stop of the till of `user` that ends at or after `confirmed`, if it was ever stopped then.
const Interruption* nextStopOf(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed);

/// Whether a stop of the till of `user` explains that the printout of what it confirmed at `confirmed` is missing, and
/// the till was never started again after it to print it then. `printedByTill` holds, in order, the moments of what
/// the same till confirmed whose printouts of that kind came out.
bool excusedByStop(const std::vector<Interruption>& interruptions, int user,
                   const std::vector<QDateTime>& printedByTill, const QDateTime& confirmed);

/// What the print server's history could still prove, as the names of what its printer put out tell it: each job
/// comes out as "g2-1234-….pdf", the generation of the server's history (none for the first) and the job's number.
class PrintHistory {
public:
    PrintHistory(const QString& pdfFolder, const Witnessed& witnessed);
    /// Whether nothing that the server kept could prove, when the copy in `copy` was asked for, that the original of
    /// what a till confirmed at `confirmed`, by its clock, never came out: the day took the server's history away in
    /// between, or the server, keeping its last `Witnessed::printerKeptJobs` jobs at the day's pace, had let go of
    /// every job that stood in it at the sale.
    [[nodiscard]] bool witnessGone(const QDateTime& confirmed, const QFileInfo& copy) const;

private:
    const Witnessed& witnessed_;
    /// By generation: the moment that each job came out, in order, with the greatest number out by then.
    std::map<int, std::vector<std::pair<QDateTime, int>>> outByGeneration_;
};

/// When the till was next stopped after `confirmed`, as a finding of a printout never printed tells it.
QString nextStopAfter(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed);

} // namespace audit
