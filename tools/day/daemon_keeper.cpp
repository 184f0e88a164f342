#include "tools/day/daemon_keeper.hpp"

#include "schema/company.hpp"
#include "schema/sales.hpp"
#include "tools/day/premises/premises.hpp"

#include <QDeadlineTimer>

#include <csignal>
#include <thread>

namespace day {
namespace {

using namespace std::chrono_literals;
using std::this_thread::sleep_for;

constexpr auto glance = 10ms;
constexpr auto betweenSales = 500ms;
constexpr auto pauseBetweenPasses = 12s; ///< any longer, and it has gone to rest
constexpr auto timeToStart = 30s;

} // namespace

DaemonKeeper::DaemonKeeper(const db::Source& source, const QString& folder, quint32 seed, Mains& mains)
    : source_(source), db_(std::in_place, source), noctar_(NOCTAR_PROGRAM, {}, folder), mains_(mains), random_(seed) {
    start();
}

void DaemonKeeper::watch() {
    sleep_for(10 * glance);
    if (!hasPostedMore() && idle_.hasExpired(std::chrono::milliseconds(pauseBetweenPasses).count()) && backlog() > 0)
        wake();
}

void DaemonKeeper::kill() {
    hasPostedMore();
    if (backlog() > 0 && !awaitPosting(betweenSales)) {
        wake();
        awaitPosting(timeToStart);
    }
    sleep_for(std::chrono::microseconds(random_.between(0, 20'000)));
    noctar_.killNow();
    start();
}

void DaemonKeeper::cutThePower(const std::function<void()>& whileOff) {
    hasPostedMore();
    if (backlog() > 0)
        awaitPosting(betweenSales);
    sleep_for(std::chrono::microseconds(random_.between(0, 20'000)));
    db_.reset();
    mains_.cut(whileOff);
    noctar_.killNow();
    db_.emplace(source_);
    start();
}

void DaemonKeeper::finish() {
    while (backlog() > 0) {
        if (awaitPosting(betweenSales))
            continue;
        wake();
        if (!awaitPosting(timeToStart))
            break; // the audit will name what it refuses
    }
    stop();
}

qint64 DaemonKeeper::backlog() {
    return db_->from(KVENTA)
        .where(KVENTA.kvenstatus == SaleStatus::Confirmed && db::hasPrefix(KVENTA.kventip, "TICK"))
        .count();
}

bool DaemonKeeper::hasPostedMore() {
    if (noctar_.hasEnded())
        throw std::runtime_error("Noctar " + noctar_.lastWords().toStdString());
    const qint64 before =
        std::exchange(posted_, db_->from(KVENTA).where(KVENTA.kvenstatus == SaleStatus::Posted).count());
    if (posted_ != before)
        idle_.start();
    return posted_ != before;
}

bool DaemonKeeper::awaitPosting(std::chrono::milliseconds limit) {
    for (const QDeadlineTimer deadline(limit); !deadline.hasExpired(); sleep_for(glance)) {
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
    noctar_.terminate();
    if (!noctar_.waitForFinished())
        throw std::runtime_error("Noctar does not stop when it is asked to");
    // The signal ends a daemon that has not yet begun to listen for it.
    if (noctar_.exitCode() != (noctar_.exitStatus() == QProcess::NormalExit ? 0 : SIGTERM))
        throw std::runtime_error("Noctar " + noctar_.lastWords().toStdString());
}

/// A daemon that was killed leaves its workstation bound, and a server takes a moment to notice that it is gone.
void DaemonKeeper::start() {
    while (!db_->reserve("Noctar"))
        sleep_for(glance);
    db_->from(LOGIN).key(QString(server)).update({{LOGIN.WkstUsua, 0}});
    mains_.launch(noctar_);
    idle_.start();
}

} // namespace day
