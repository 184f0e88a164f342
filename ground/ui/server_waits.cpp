#include "ground/ui/server_waits.hpp"

namespace ui {
namespace {

/// Above what devices and the sale put on the strip, as a wait for a row is: the person must know why nothing moves.
constexpr int stripPriority = 9;

/// Half a second after the database asks first: a call that answers within two is not told of.
constexpr Clock::Duration noticeAfter = std::chrono::seconds(2);

} // namespace

ServerWaits::ServerWaits(Desk& desk, std::function<void(db::SlowAnswers*)> watch, Typed typed)
    : desk_(desk), watch_(std::move(watch)), typed_(typed) {
    watch_(this);
}

ServerWaits::ServerWaits(Desk& desk, db::Database& db, Typed typed)
    : ServerWaits(
          desk, [&db](db::SlowAnswers* slowAnswers) { db.watchAnswers(slowAnswers); }, typed) {}

ServerWaits::~ServerWaits() {
    watch_(nullptr);
}

QString ServerWaits::described(const QTime& since, std::chrono::milliseconds limit, Typed typed) {
    return QString("Esperando a la base de datos desde las %1 (hasta %2 s): %3")
        .arg(since.toString("HH:mm:ss"))
        .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
        .arg(typed == Typed::Dropped ? "lo que teclee mientras tanto se descarta." : "lo que teclee espera su turno.");
}

bool ServerWaits::keepWaiting(std::chrono::milliseconds unasked, std::chrono::milliseconds limit) {
    Clock& clock = desk_.clock();
    const Clock::Duration now = clock.elapsed();
    // The limit is the call's, and counts what it waited before it asked.
    if (!began_) {
        began_ = now - unasked;
        since_ = clock.now().addMSecs(-unasked.count()).time();
    }
    const Clock::Duration waited = now - *began_;
    if (waited >= limit)
        return false;
    if (waited >= noticeAfter && !shown_) {
        desk_.clearStrip();
        desk_.showOnStrip(described(since_, limit, typed_), 0, stripPriority);
        shown_ = true;
    }
    const Clock::Duration wakeAt = *began_ + (shown_ ? Clock::Duration(limit) : noticeAfter);
    if (typed_ == Typed::Dropped)
        desk_.standByBusy(wakeAt);
    else
        desk_.standBy(wakeAt);
    return true;
}

void ServerWaits::answered() {
    began_.reset();
    if (std::exchange(shown_, false))
        desk_.clearStrip();
}

} // namespace ui
