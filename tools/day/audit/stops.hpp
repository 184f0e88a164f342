#pragma once
#include "tools/day/audit/audit.hpp"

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

/// Whether the day took the print server's history away (`historiesTaken`) after what a till confirmed at `confirmed`,
/// by its clock, and before its copy came out at `copied`: nothing could then prove that its original never came out.
bool historyTakenBetween(const std::vector<QDateTime>& historiesTaken, const QDateTime& confirmed,
                         const QDateTime& copied);

/// When the till was next stopped after `confirmed`, as a finding of a printout never printed tells it.
QString nextStopAfter(const std::vector<Interruption>& interruptions, int user, const QDateTime& confirmed);

} // namespace audit
