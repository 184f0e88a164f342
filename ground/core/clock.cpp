#include "ground/core/clock.hpp"

#include <cstdlib>
#include <thread>

namespace {

// Every local time, the clock's and each one read from a row, is converted with the zone's rules. When TZ is not set,
// glibc looks at /etc/localtime again, with a stat, at every conversion: a twentieth of the posting's time on SQLite.
// Naming that same file once has it read once; a zone changed on the machine is then seen from the next start.
const bool zoneReadOnce = [] { return setenv("TZ", ":/etc/localtime", 0) == 0; }();

} // namespace

QDateTime Clock::now() const {
    const QDateTime moment = instant();
    return moment.addMSecs(-moment.time().msec());
}

QDateTime SystemClock::instant() const {
    return QDateTime::currentDateTime();
}

Clock::Duration SystemClock::elapsed() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleep(Duration duration) {
    std::this_thread::sleep_for(duration);
}

void ManualClock::advance(Duration duration) {
    now_ = now_.addMSecs(duration.count());
    elapsed_ += duration;
}
