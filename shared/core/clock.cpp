/*
 * Supplies the time from the system or from a clock moved by hand.
 */
#include "shared/core/clock.hpp"

#include <thread>

QDateTime Clock::now() const {
    const QDateTime moment = instant();
    // Drops the milliseconds: 10:00:00.750 becomes 10:00:00.000.
    return moment.addMSecs(-moment.time().msec());
}

QDateTime SystemClock::instant() const {
    return QDateTime::currentDateTime();
}

Clock::Duration SystemClock::elapsed() const {
    // The steady clock is unaffected by changes to the system's time.
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleep(Duration duration) {
    std::this_thread::sleep_for(duration);
}

void ManualClock::advance(Duration duration) {
    now_ = now_.addMSecs(duration.count());
    elapsed_ += duration;
}
