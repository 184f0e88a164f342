#pragma once
#include "daemon/dispatcher/console.hpp"

namespace noctar {

struct RunMode {
    /// Ends by itself after the first pass that posts nothing.
    bool onePass = false;
    /// Where a one-pass run starts looking, if not 16 hours back. The empty date-time is before every sale.
    std::optional<QDateTime> start = {};
    /// Looks from the beginning of this day instead; a one-pass run also stops at its end.
    QDate day = {};

    /// From the environment variables DAEMON and TIMESTART. A start that cannot be read excludes no sale.
    static RunMode from(const QString& daemon, const QString& timeStart);
};

/// The polling loop: posts the confirmed sales, oldest first, pass after pass, and has the prices refreshed at night.
/// Returns when "6" is typed three times during a rest, when a one-pass run is done, or on termination.
void runPostingLoop(Context& context, Console& console, const RunMode& mode);

} // namespace noctar
