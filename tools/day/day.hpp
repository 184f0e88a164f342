#pragma once
#include "tools/day/audit/audit.hpp"
#include "tools/day/shift.hpp"
#include "tools/scratch/scratch_database.hpp"

#include <map>

/// A day in the shop: tills that sell through their screens, the daemon that posts, and power cuts.
namespace day {

struct Outcome {
    std::vector<Shift> shifts;
    int daemonKills = 0;
    int cuts = 0;                           ///< of the power
    int writesTakenBack = 0;                ///< by the cuts, on SQLite: written, and not yet synced when the power went
    qint64 waitingWhenTillsStopped = 0;     ///< tickets
    int ordersIssued = 0;                   ///< by the billing, while the tills sold
    std::chrono::milliseconds catchingUp{}; ///< from then until the daemon had posted them
    /// The longest that a ticket had waited for the daemon, as the lines of the day's progress saw it.
    std::chrono::seconds longestWait{};
    QStringList failures; ///< of programs that did not get to the end
    int tillDrops = 0;    ///< of a till's connection, by the server
    int daemonDrops = 0;
    int fullDisks = 0;
    /// From each fault of a kind, where there was something to post, until the daemon had posted again.
    std::map<QString, std::vector<std::chrono::milliseconds>> daemonPostedAgainAfter;
    QStringList daemonsLastWords; ///< each time that an error of the database ended it
    /// Of the tills, each that one or all of them were stopped short: what the audit forgives their vouchers.
    std::vector<audit::Interruption> interruptions;
    std::map<QString, int> printerFaults; ///< of the print queue, by their kind
    int answersLost = 0;                  ///< of the print server, each after it had taken a document
    /// Restarts of the print server without its history that kept it all the same, as a job in it was still to print.
    int historiesKept = 0;
    std::vector<QDateTime> printerHistoriesTaken; ///< as audit::Witnessed holds them
    int printerKeptJobs = 0;                      ///< likewise
};

/// Each sale that a login voided as unfinished although its own till had not started it: one that the till's file of
/// the sale being entered never named, or that another till's file named too, as when a number drawn by one till is
/// given back by a cut of the server's power and drawn again by another. Shifts are in the order of their tills.
QStringList voidsOfSalesNotStarted(const std::vector<Shift>& shifts);

/// The tickets that were pending as a cashier set about settling what his till had pending, at every till.
QSet<QString> pendingOf(const Outcome& outcome);

/// Where the day tells how it goes, a line every 10 seconds.
using Progress = std::function<void(const QString& line)>;

/// Opens a shop in an empty database and works until every session is closed and the daemon has caught up. What the
/// cashiers counted into their drawers is left for the audit, in a table `takings`.
/// It sets the process's time zone to one where it is about noon, so that no day runs into the next.
Outcome live(const Plan& plan, const tools::ScratchDatabase& shop, const Progress& progress = {});

QString certificateOf(const tools::ScratchDatabase& shop);

} // namespace day
