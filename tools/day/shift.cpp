#include "tools/day/shift.hpp"

#include "tools/day/premises/premises.hpp"
#include "tools/day/program.hpp"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <span>
#include <thread>
#include <unistd.h>

namespace day {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 3min;
constexpr auto betweenStarts = 200ms;
/// Past the longest that any fault of the day keeps a till from starting: a full disk lasts 6 s at most.
constexpr auto pastAnyFault = 30s;

/// What a till that the database failed says, as Tillor says it.
struct EndedOnADatabaseError : std::runtime_error {
    EndedOnADatabaseError() : std::runtime_error("an error of the database ended it") {}
};

QString nameOf(const Job& job) {
    switch (job.kind) {
    case Job::Kind::Open: return "open";
    case Job::Kind::Serve: return "serve";
    case Job::Kind::Close: return "close";
    case Job::Kind::NextMorning: return "morning";
    }
    return {};
}

class TillProcess {
public:
    TillProcess(int till, quint32 seed, const QString& folder, Mains& mains, Shift& shift, Tally& tally)
        // In a shop each till is a computer of its own. Here, on a day of 32 tills, their drawing took two thirds of
        // the machine, and left the server and the daemon waiting for a processor at every statement.
        : program_(TILL_PROGRAM, {QString::number(till), QString::number(seed)}, folder, true),
          unfinishedSale_(unfinishedSaleFile(folder, till)), mains_(mains), shift_(shift), tally_(tally) {
        launch();
    }
    TillProcess(const TillProcess&) = delete;
    TillProcess& operator=(const TillProcess&) = delete;
    ~TillProcess() { mains_.forget(program_); }

    /// A customer whose sale a kill, a cut or an error of the database cut short is not served again: the till has it
    /// pending, or it never was. After a cut or an error the cashier starts the till again and settles what is
    /// pending, as after a kill; a disk that is still full ends it again at once, and he tries again a moment later.
    /// The kills that the job had still to meet fall on those restarts, so that a day makes every kill it was asked.
    void carryOut(const Job& job) {
        std::span<const Kill> kills = job.kills;
        bool restarting = false;
        for (;;) {
            try {
                if (restarting) {
                    ++shift_.restarts;
                    launch();
                } else if (kills.empty()) {
                    return complete(job);
                }
                for (; !kills.empty(); kills = kills.subspan(1)) {
                    interrupt(restarting || kills.data() != job.kills.data() ? open : job, kills.front());
                    launch();
                }
                complete(open);
                if (job.kind == Job::Kind::Close)
                    complete(job);
                return;
            } catch (const EndedOnADatabaseError&) {
                noteDatabaseError();
                if (restarting)
                    std::this_thread::sleep_for(betweenStarts);
            } catch (const PowerWentOff&) {
                noteStop();
            }
            restarting = true;
        }
    }

    /// Lets the till end as a cashier ends Tillor, which writes first what it still has to print. A cut of the power
    /// may end it sooner.
    void finish() {
        constexpr int timeToEnd = 60'000;
        program_.closeWriteChannel();
        const bool ended = program_.waitForFinished(timeToEnd);
        if (ended && mains_.cuts() != cutsAtLaunch_)
            return noteStop(false);
        if (!ended || program_.exitStatus() != QProcess::NormalExit || program_.exitCode() != 0)
            fail();
    }

    /// The till's next start, once the day has ended: what it promised to print then, such as a voucher that a full
    /// disk kept it from noting as it closed, is printed, or the day finds it missing.
    /// A cut or an error of the database on the way, as other tills end their day, has him start it again; so does a
    /// till that could not note what it printed, on a disk that is still full, and keeps it for its next start.
    void startsTheNextMorning() {
        constexpr auto whileTheDiskIsFull = 1s;
        for (int heldAgain = 0;;) {
            try {
                held_ = false;
                launch();
                complete(Job{Job::Kind::NextMorning});
                finish();
                if (!held_ || ++heldAgain > pastAnyFault / whileTheDiskIsFull)
                    return;
                std::this_thread::sleep_for(whileTheDiskIsFull);
            } catch (const EndedOnADatabaseError&) {
                noteDatabaseError();
                std::this_thread::sleep_for(betweenStarts);
            } catch (const PowerWentOff&) {
                noteStop();
            }
        }
    }

    double megabytes() const {
        QFile pages(QString("/proc/%1/statm").arg(program_.processId()));
        pages.open(QIODevice::ReadOnly);
        return pages.readAll().split(' ').value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
    }

private:
    static inline const Job open{Job::Kind::Open};

    void launch() {
        noteUnfinishedSale();
        mains_.launch(program_);
        cutsAtLaunch_ = mains_.cuts();
    }

    /// What the till's file names as the sale whose lines it is entering, so that the day knows which sales the till
    /// started: as it starts, what its login may void, and after each job, what the job started.
    void noteUnfinishedSale() {
        QFile file(unfinishedSale_);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString sale = QString::fromUtf8(file.readLine()).section(' ', 0, 1, QString::SectionSkipEmpty).trimmed();
        if (!sale.isEmpty() && (shift_.named.isEmpty() || shift_.named.back() != sale))
            shift_.named << sale;
    }

    void complete(const Job& job) {
        if (!ask(job, 0, QDeadlineTimer(patience))) {
            if (mains_.cuts() != cutsAtLaunch_ && program_.hasEnded())
                throw PowerWentOff();
            throwIfEndedOnADatabaseError();
            fail();
        }
        failingSince_.invalidate();
    }

    /// A till that an error of the database ends at each start, for longer than any fault of the day lasts, stands on
    /// a damaged file or on a server that is gone: its cashier stops trying, and the day says why.
    void noteDatabaseError() {
        noteStop();
        if (!failingSince_.isValid())
            failingSince_.start();
        else if (failingSince_.hasExpired(std::chrono::milliseconds(pastAnyFault).count()))
            throw std::runtime_error(QString("an error of the database ended it at each start for %1 s: %2")
                                         .arg(failingSince_.elapsed() / 1000)
                                         .arg(shift_.databaseErrors.back())
                                         .toStdString());
    }

    /// A till that the server dropped, or that met a full disk, has ended as Tillor ends then.
    void throwIfEndedOnADatabaseError() {
        constexpr int timeToEnd = 2000;
        if (program_.hasEnded() || program_.waitForFinished(timeToEnd)) {
            if (program_.exitStatus() == QProcess::NormalExit && program_.exitCode() == endedOnADatabaseError) {
                shift_.databaseErrors << QString::fromUtf8(program_.readAllStandardError()).trimmed();
                throw EndedOnADatabaseError();
            }
        }
    }

    void interrupt(const Job& job, const Kill& kill) {
        const bool timed = kill.statement == 0;
        const bool done = ask(job, kill.statement, timed ? QDeadlineTimer(kill.millisecond) : QDeadlineTimer(patience));
        if (!done && program_.hasEnded())
            throwIfEndedOnADatabaseError();
        if (!done && !timed && !program_.hasEnded())
            fail();
        program_.killNow();
        notePendingTold();
        // It may have ended by itself an instant before the kill, on a full disk or an error of the database.
        throwIfEndedOnADatabaseError();
        noteStop();
        if (program_.exitStatus() != QProcess::CrashExit || program_.exitCode() != SIGKILL)
            fail();
        ++shift_.kills;
        ++tally_.kills;
    }

    void noteStop(bool startedAgain = true) {
        shift_.stops.push_back({sentBefore_, QDateTime::currentDateTime(), startedAgain});
    }

    /// True when the job is done in time.
    bool ask(const Job& job, int fuse, QDeadlineTimer deadline) {
        sentBefore_ = std::exchange(sent_, QDateTime::currentDateTime());
        program_.write(QString("%1 %2 %3\n").arg(nameOf(job)).arg(job.customer).arg(fuse).toUtf8());
        while (program_.canReadLine() || program_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            const QString line = program_.canReadLine() ? program_.readLine().trimmed() : QString();
            if (line == "done") {
                noteUnfinishedSale();
                return true;
            }
            if (line.startsWith(QString(voidedAtLogin) + ' '))
                shift_.voidedAtLogin << line.section(' ', 1);
            else if (line.startsWith(QString(pendingAsSettled) + ' '))
                shift_.pending << line.section(' ', 1);
            else if (line == heldForNextStart)
                held_ = true;
            else if (line.startsWith(stoodBy))
                shift_.standBys.emplace_back(line.section(' ', -1).toLongLong());
            else if (!line.isEmpty())
                shift_.takings << line;
        }
        return false;
    }

    /// The pending tickets that the till named before it was killed in the middle of its job, when the job had not
    /// ended: whatever else it would have told, it tells only once its job has.
    void notePendingTold() {
        while (program_.canReadLine()) {
            if (const QString line = program_.readLine().trimmed(); line.startsWith(QString(pendingAsSettled) + ' '))
                shift_.pending << line.section(' ', 1);
        }
    }

    [[noreturn]] void fail() {
        constexpr int timeToEnd = 2000;
        program_.waitForFinished(timeToEnd);
        throw std::runtime_error(program_.hasEnded() ? program_.lastWords().toStdString() : "it does not answer");
    }

    Program program_;
    const QString unfinishedSale_;
    Mains& mains_;
    int cutsAtLaunch_ = 0;
    Shift& shift_;
    Tally& tally_;
    bool held_ = false;          ///< the job ended with vouchers held for the till's next start
    QElapsedTimer failingSince_; ///< the first of the errors of the database that have ended it since a job was done
    QDateTime sent_;             ///< the job in hand
    QDateTime sentBefore_;       ///< the one before it
};

} // namespace

Shift workShift(int till, quint32 seed, const std::vector<Job>& jobs, const QString& folder, Mains& mains,
                Tally& tally) {
    Shift shift;
    QString doing = "start";
    try {
        TillProcess process(till, seed, folder, mains, shift, tally);
        for (const Job& job : jobs) {
            doing = job.kind == Job::Kind::Serve ? "customer " + QString::number(job.customer) : nameOf(job);
            if (tally.dayEnded)
                throw std::runtime_error("the day ended before it");
            process.carryOut(job);
            if (job.kind == Job::Kind::Serve) {
                shift.megabytes.push_back(process.megabytes());
                ++tally.served;
            }
        }
        doing = "end";
        process.finish();
        doing = "next morning";
        process.startsTheNextMorning();
    } catch (const std::exception& error) {
        shift.failure = workstationOf(till) + ", " + doing + ": " + error.what();
    }
    return shift;
}

} // namespace day
