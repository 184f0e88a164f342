#include "pos/main/lock_waits.hpp"

#include "ground/ui/desk.hpp"

namespace pos {
namespace {

/// Above what devices and the sale put on the strip: the person must know why nothing moves.
constexpr int stripPriority = 9;

/// Between two looks for Esc. Each attempt waits about a second as well, without the screen.
constexpr ui::Desk::Duration pauseBetweenAttempts{200};

} // namespace

LockWaits::LockWaits(Till& till) : till_(till) {
    till_.db.watchWaits(this);
}

LockWaits::~LockWaits() {
    till_.db.watchWaits(nullptr);
}

QString LockWaits::described(const db::Wait& wait, const QTime& since) {
    return wait.described() + " desde las " + since.toString("HH:mm:ss") + ". Esc abandona la espera.";
}

bool LockWaits::waitsOn(const db::Wait& wait) {
    ui::Desk& desk = till_.desk();
    if (!since_)
        since_ = till_.clock.now().time();
    desk.clearStrip();
    desk.showOnStrip(described(wait, *since_), 0, stripPriority);
    return !desk.escapePressedWithin(pauseBetweenAttempts);
}

void LockWaits::waitEnded() {
    if (std::exchange(since_, std::nullopt))
        till_.desk().clearStrip();
}

} // namespace pos
