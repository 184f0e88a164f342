#include "ground/db/session.hpp"
#include "ground/db/session_steps.hpp"

// What a session waits for and holds: rows that others hold, and the reservations that die with its process.
namespace db {
namespace {

/// A connection's name as someone who waits for it is shown it: every character that does not print (a line break,
/// an escape, a change of writing direction) is a "?", as a server makes it of each one that it cannot show.
QString shownName(const QString& name) {
    QString shown = name;
    for (QChar& character : shown)
        if (!character.isPrint())
            character = '?';
    return shown;
}

} // namespace

void Database::Session::watchWaits(Patience* patience) {
    if (patience != nullptr) {
        driver_->boundWaits(true);
    } else {
        try {
            driver_->boundWaits(false);
        } catch (const Error&) {
            // The connection is gone, and its waits with it: the next statement, if any, will say so. Taken away in
            // a destructor, often while an error unwinds, it must not throw.
        }
    }
    patience_ = patience;
    waiting_ = false;
}

void Database::Session::bearWait(const LockTimeout& error) {
    waiting_ = true;
    Wait wait{held_, holderOf(held_)};
    if (!patience_->waitsOn(wait)) {
        endWait();
        throw Abandoned(error, std::move(wait), true);
    }
}

void Database::Session::endWait() {
    if (std::exchange(waiting_, false) && patience_)
        patience_->waitEnded();
}

void Database::Session::introduce(const QString& who) {
    driver_->introduce(shownName(who));
}

/// Cleaned again as it is read: another program may have named itself in the file.
QString Database::Session::holderOf(const QString& table) {
    try {
        return shownName(driver_->holderOf(table));
    } catch (const Error&) {
        return {}; // a server that will not say is no reason to stop waiting
    }
}

bool Database::Session::tryReserve(qint64 lock) {
    if (inTransaction() && !reservations_.contains(lock))
        sendPending(); // a failure is taken back with the part that it happened in
    if (reservations_.contains(lock) || !patiently([&] { return driver_->tryReserve(lock); }))
        return false;
    reservations_.insert(lock);
    return true;
}

void Database::Session::release(qint64 lock) noexcept {
    // Held until the transaction ends: the next holder must find what was written under it, and a transaction that
    // has failed would refuse the statement.
    reservations_.erase(lock);
    pendingReleases_.push_back(lock);
    if (!inTransaction())
        finishReleases();
}

void Database::Session::finishReleases() noexcept {
    try {
        for (const qint64 lock : std::exchange(pendingReleases_, {}))
            driver_->release(lock);
    } catch (const Error&) {
        // The connection is gone, and its reservations with it.
    }
}

} // namespace db
