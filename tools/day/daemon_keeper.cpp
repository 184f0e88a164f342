#include "tools/day/daemon_keeper.hpp"

#include "schema/sales.hpp"
#include "tools/day/premises/premises.hpp"
#include "tools/power_cut/power_cut.hpp"

#include <QDeadlineTimer>

#include <csignal>
#include <thread>

namespace day {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::this_thread::sleep_for;

constexpr auto glance = 10ms;
/// How often the day looks at what the daemon has posted: each look is a statement beside the daemon's.
constexpr auto look = 250ms;
constexpr auto betweenSales = 500ms;
constexpr auto pauseBetweenPasses = 12s; ///< any longer, and it has gone to rest
constexpr auto timeToStart = 30s;
constexpr auto firstBatch = 3s; ///< after a start, under a load that slows it

} // namespace

DaemonKeeper::DaemonKeeper(const db::Source& source, const QString& folder, quint32 seed, Mains& mains)
    : source_(source), db_(std::in_place, source), noctar_(NOCTAR_PROGRAM, {}, folder), mains_(mains), random_(seed),
      folder_(folder) {
    start();
}

void DaemonKeeper::watch() {
    sleep_for(look);
    if (!hasPostedMore() && isResting() && backlog() > 0)
        wake();
}

void DaemonKeeper::kill(bool behind) {
    // A keeper that is behind, its next kill due already, kills at once, wherever the daemon is: waiting for each
    // start's first batch made a daemon's life twice as long as the kills left it, put half the kills of a day of
    // 100,000 sales off until after the tills, and kept the daemon from catching up with them.
    throwIfEnded();
    if (!behind) {
        hasPostedMore();
        // One that was started a moment ago is on its way to its first batch, and is not started again.
        if (backlog() > 0 && !awaitPosting(betweenSales)) {
            const bool resting = isResting();
            if (resting)
                wake();
            awaitPosting(resting ? timeToStart : firstBatch);
        }
        // Anywhere in the pass that follows: a kill that fell at once after each start's first batch let a daemon
        // that is killed every second post one batch a start.
        sleep_for(microseconds(random_.between(0, static_cast<int>(microseconds(betweenSales).count()))));
    }
    noctar_.killNow();
    start();
}

void DaemonKeeper::cutThePower(const std::function<void()>& whileOff) {
    hasPostedMore();
    if (backlog() > 0)
        awaitPosting(betweenSales);
    sleep_for(microseconds(random_.between(0, 20'000)));
    db_.reset();
    mains_.cut(whileOff);
    noctar_.killNow();
    db_.emplace(source_);
    start();
}

void DaemonKeeper::catchUp() {
    // It posts the sales in the order of their stamps: it has caught up once it has posted the newest that waits now.
    const QDateTime waiting =
        db_->from(KVENTA)
            .where(KVENTA.kvenstatus == SaleStatus::Confirmed && db::hasPrefix(KVENTA.kventip, ticketType.toString()))
            .value(db::max(KVENTA.kvenTimeSt));
    hasPostedMore();
    postUntil([&] { return newestPosted_ >= waiting || backlog() == 0; });
}

void DaemonKeeper::finish() {
    postUntil([&] { return backlog() == 0; });
    stop();
    forgetWhatItSaid();
}

qint64 DaemonKeeper::backlog() {
    return db_->from(KVENTA)
        .where(KVENTA.kvenstatus == SaleStatus::Confirmed && db::hasPrefix(KVENTA.kventip, ticketType.toString()))
        .count();
}

// The daemon posts the sales in the order of their stamps, so the newest stamp among the posted ones moves with each of
// its batches; the index of the statuses with the stamps has it at its end. Counting the posted sales instead read
// them all, several times a second, beside the daemon.
void DaemonKeeper::throwIfEnded() {
    if (!noctar_.hasEnded())
        return;
    const QString words = noctar_.lastWords();
    if (!endedOnADatabaseError(words))
        throw std::runtime_error("Noctar " + words.toStdString());
    start();
}

bool DaemonKeeper::endedOnADatabaseError(const QString& words) {
    if (noctar_.exitStatus() != QProcess::NormalExit || noctar_.exitCode() != 1 ||
        !words.contains("de la base de datos"))
        return false;
    lastWordsOnErrors << words;
    return true;
}

void DaemonKeeper::forgetWhatItSaid() {
    if (noctar_.isOpen())
        noctar_.readAllStandardError();
}

void DaemonKeeper::dropConnection(const QString& workstation) {
    const QString program = workstation.isEmpty() ? QString("Demonio en ") + server : "Tillor en " + workstation;
    // A server may serve other shops' databases too, whose programs introduce themselves alike.
    db_->execSQL("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                 "application_name = '" +
                 program + "'");
    if (workstation.isEmpty())
        measureFrom("drop of its connection");
}

void DaemonKeeper::fillTheDisk(std::chrono::milliseconds length) {
    measureFrom("full disk");
    power_cut::makeTheDisk(folder_, power_cut::Disk::Full);
    for (const QDeadlineTimer deadline(length); !deadline.hasExpired();)
        watch();
    power_cut::makeTheDisk(folder_, power_cut::Disk::Sound);
}

void DaemonKeeper::measureFrom(const QString& fault) {
    QElapsedTimer since;
    since.start();
    unmeasured_.emplace_back(fault, since);
}

bool DaemonKeeper::hasPostedMore() {
    throwIfEnded();
    const QDateTime before = std::exchange(
        newestPosted_,
        db_->from(KVENTA).where(KVENTA.kvenstatus == SaleStatus::Posted).value(db::max(KVENTA.kvenTimeSt)));
    if (newestPosted_ == before)
        return false;
    idle_.start();
    for (const auto& [fault, since] : std::exchange(unmeasured_, {}))
        postedAgainAfter[fault].emplace_back(since.elapsed());
    return true;
}

bool DaemonKeeper::isResting() const {
    return idle_.hasExpired(std::chrono::milliseconds(pauseBetweenPasses).count());
}

void DaemonKeeper::postUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (awaitPosting(betweenSales))
            continue;
        wake();
        if (!awaitPosting(timeToStart))
            break; // the audit will name what it refuses
    }
}

bool DaemonKeeper::awaitPosting(std::chrono::milliseconds limit) {
    for (const QDeadlineTimer deadline(limit); !deadline.hasExpired(); sleep_for(look)) {
        if (hasPostedMore())
            return true;
    }
    return false;
}

void DaemonKeeper::wake() {
    stop();
    start();
}

void DaemonKeeper::stop() {
    // One that an error ended a moment ago has nothing left to be asked.
    if (!noctar_.hasEnded()) {
        noctar_.terminate();
        if (!noctar_.waitForFinished())
            throw std::runtime_error("Noctar does not stop when it is asked to");
    }
    // The signal ends a daemon that has not yet begun to listen for it, and one that shows the error that ends it.
    if (noctar_.exitCode() == (noctar_.exitStatus() == QProcess::NormalExit ? 0 : SIGTERM))
        return;
    if (const QString words = noctar_.lastWords(); !endedOnADatabaseError(words))
        throw std::runtime_error("Noctar " + words.toStdString());
}

/// A daemon that was killed, or that an error ended, leaves its workstation bound, which the next one takes over; a
/// server takes a moment to notice that it is gone, as a service manager waits a moment before it starts it again.
void DaemonKeeper::start() {
    forgetWhatItSaid();
    while (!db_->reserve("Noctar"))
        sleep_for(glance);
    mains_.launch(noctar_);
    idle_.start();
}

} // namespace day
