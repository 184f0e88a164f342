#include "pos/main/server_waits.hpp"

#include "ground/ui/desk.hpp"

namespace pos {
namespace {

/// Above what devices and the sale put on the strip, as a wait for a row is: the cashier must know why nothing moves.
constexpr int stripPriority = 9;

/// Half a second after the database asks first: a call that answers within two is not told of.
constexpr Clock::Duration noticeAfter = std::chrono::seconds(2);

} // namespace

ServerWaits::ServerWaits(Till& till) : till_(till) {
    till_.db.watchAnswers(this);
}

ServerWaits::~ServerWaits() {
    till_.db.watchAnswers(nullptr);
}

QString ServerWaits::described(const QTime& since, std::chrono::milliseconds limit) {
    return QString("Esperando a la base de datos desde las %1 (hasta %2 s): lo que teclee espera su turno.")
        .arg(since.toString("HH:mm:ss"))
        .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

bool ServerWaits::keepWaiting(std::chrono::milliseconds unasked, std::chrono::milliseconds limit) {
    ui::Desk& desk = till_.desk();
    const Clock::Duration now = till_.clock.elapsed();
    // The limit is the call's, and counts what it waited before it asked.
    if (!began_) {
        began_ = now - unasked;
        since_ = till_.clock.now().addMSecs(-unasked.count()).time();
    }
    const Clock::Duration waited = now - *began_;
    if (waited >= limit)
        return false;
    if (waited >= noticeAfter && !shown_) {
        desk.clearStrip();
        desk.showOnStrip(described(since_, limit), 0, stripPriority);
        shown_ = true;
    }
    desk.standBy(*began_ + (shown_ ? Clock::Duration(limit) : noticeAfter));
    return true;
}

void ServerWaits::answered() {
    began_.reset();
    if (std::exchange(shown_, false))
        till_.desk().clearStrip();
}

} // namespace pos
