#pragma once
#include "tools/day/mains.hpp"
#include "tools/day/plan.hpp"

#include <QDateTime>

#include <atomic>

namespace day {

/// What was seen at one till.
struct Shift {
    QStringList takings; ///< as `Paying::takings` gives them
    int kills = 0;
    int restarts = 0; ///< after the power came back, or after an error of the database
    /// A time that a kill, a cut or an error of the database ended it: from when the job before the one that it ended
    /// was sent, as that job's vouchers may still have been waiting to be written, until it ended.
    struct Stop {
        QDateTime from;
        QDateTime to;
        bool startedAgain = true; ///< its cashier started it again after it, as he does unless the day has ended
    };
    std::vector<Stop> stops;
    QStringList databaseErrors;    ///< what the till said as each ended it
    std::vector<double> megabytes; ///< resident, after each customer
    /// Each wait for the server that the till stood by for, after the moment that it waits without a word, and that
    /// its cashier bore, by the world's time.
    std::vector<std::chrono::milliseconds> standBys;
    /// Each sale that its file of the sale being entered named, read as it started and after each job, in order.
    QStringList named;
    /// Each sale that a login of its told it had voided as unfinished.
    QStringList voidedAtLogin;
    /// Each ticket that was pending as its cashier set about settling what the till had pending.
    QStringList pending;
    QString failure; ///< why it could not finish; blank when it did
};

/// What all the tills have done so far, as the day tells it while it goes on.
struct Tally {
    std::atomic<int> served = 0; ///< customers
    std::atomic<int> kills = 0;  ///< of the tills and, once the day counts them in, of the daemon
    /// Before its time, as on a shop that the day can no longer read: each till stops after the job in hand.
    std::atomic<bool> dayEnded = false;
};

/// Has a till's process do its jobs, kills it where they say, and starts it again, as after a power cut. Counts its
/// customers and kills in `tally`.
Shift workShift(int till, quint32 seed, const std::vector<Job>& jobs, const QString& folder, Mains& mains,
                Tally& tally);

} // namespace day
