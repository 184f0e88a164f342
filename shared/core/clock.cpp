#include "shared/core/clock.hpp"

#include <thread>

namespace {

QDateTime wholeSeconds(const QDateTime& moment) {
    return moment.addMSecs(-moment.time().msec());
}

} // namespace

QDateTime SystemClock::now() const {
    return wholeSeconds(QDateTime::currentDateTime());
}

Clock::Duration SystemClock::elapsed() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleep(Duration duration) {
    std::this_thread::sleep_for(duration);
}

QDateTime ManualClock::now() const {
    return wholeSeconds(now_);
}

void ManualClock::advance(Duration duration) {
    now_ = now_.addMSecs(duration.count());
    elapsed_ += duration;
}
