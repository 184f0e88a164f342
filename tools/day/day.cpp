#include "tools/day/day.hpp"

#include "tools/day/daemon_keeper.hpp"
#include "tools/day/premises/premises.hpp"
#include "tools/day/print_server.hpp"
#include "tools/power_cut/power_cut.hpp"

#include "schema/sales.hpp"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace day {
namespace {

void makeItNoon() {
    constexpr int noon = 12;
    const int hoursWest = QDateTime::currentDateTimeUtc().time().hour() - noon;
    qputenv("TZ", "DAY" + QByteArray::number(hoursWest));
    tzset();
}

/// What the server logs from now on, where ./dev has it log every change of a definition with its user.
class ServerLog {
public:
    ServerLog() : log_(qEnvironmentVariable("DAY_SERVER_LOG")), from_(log_.size()) {}

    /// Each change of a definition that the shop's user made meanwhile: a program's start changes none, as it would
    /// lock the table against every till until its commit.
    [[nodiscard]] QStringList definitionsChanged() {
        if (log_.fileName().isEmpty() || !log_.open(QIODevice::ReadOnly) || !log_.seek(from_))
            return {};
        const QString shopUser = " " + qEnvironmentVariable("SCRATCH_POSTGRES_USER") + ": ";
        QStringList changed;
        while (!log_.atEnd()) {
            const QString line = QString::fromUtf8(log_.readLine()).trimmed();
            if (line.contains(shopUser) && line.contains("statement: "))
                changed += "the server logged a program's change of a definition: " + line.section("statement: ", 1);
        }
        return changed;
    }

private:
    QFile log_;
    qint64 from_;
};

/// What ends a day whose own reads or writes of the shop fail, as they do on a file damaged from outside: nothing that
/// follows could be read either.
std::runtime_error unreadable(const db::Error& error) {
    return std::runtime_error(std::string("the shop could not be read, and the day ended there: ") + error.what());
}

void storeTakings(const db::Source& source, const std::vector<Shift>& shifts) try {
    db::Database database(source);
    database.transact([&] {
        database.execSQL("CREATE TABLE takings (name text, paper text, currency integer, amount numeric)");
        for (const Shift& shift : shifts) {
            for (QString line : shift.takings)
                database.execSQL("INSERT INTO takings VALUES ('" + line.remove('\'').replace(',', "', '") + "')");
        }
    });
} catch (const db::Error& error) {
    throw unreadable(error);
}

/// What the power takes with it. On SQLite each program writes through a file layer that knows what a cut would leave
/// on the disk, loaded before it, as this program does; on a server the server stops as it would without power, by
/// the program that DAY_SERVER_RESTART names, which starts it again. The same layer is loaded before the programs on
/// either, for the tills' state folder, whose disk fills and loses its power with theirs.
struct Power {
    QProcessEnvironment programs;
    /// Gives how many writes the cut took back, where it knows.
    std::function<int()> goesOffAndOn;
};

Power powerOf(const Plan& plan, const tools::ScratchDatabase& shop, db::Source& source) {
    if (plan.cuts == 0 && plan.fullDisks == 0)
        return {};
    // A disk that only fills needs no journals, which would slow every write.
    const bool records = plan.cuts > 0;
    QProcessEnvironment programs;
    programs.insert("LD_PRELOAD", POWER_CUT_LIBRARY);
    programs.insert("POWER_CUT_FOLDER", shop.path());
    programs.insert("POWER_CUT_PLAIN_FOLDER", stateFolderOf(shop.path()));
    if (!records)
        programs.insert("POWER_CUT_DISK_ONLY", "1");
    const QString states = stateFolderOf(shop.path());
    if (source.isFile()) {
        power_cut::install(shop.path(), false, records);
        source.files.beneath = power_cut::layerName;
        auto cuts = std::make_shared<int>(0);
        // Every second cut tears the last write that it takes back.
        return {programs, [folder = shop.path(), states, cuts] {
                    return power_cut::restoreWhatWasSynced(folder, ++*cuts % 2 == 0) +
                           power_cut::restoreNamesNotSynced(states);
                }};
    }
    // Only the tills' disk fills: the server's is its own.
    const QString restart = qEnvironmentVariable("DAY_SERVER_RESTART");
    if (plan.cuts > 0 && restart.isEmpty())
        throw std::runtime_error("cutting a server's power takes DAY_SERVER_RESTART, which ./dev day sets");
    return {programs, [restart, states] {
                if (QProcess::execute(restart, {}) != 0)
                    throw std::runtime_error("the server did not start again");
                return power_cut::restoreNamesNotSynced(states);
            }};
}

/// Tells every 10 seconds, from a thread and a connection of its own, what the day has come to: its time, the
/// customers served, the tickets and the other documents posted, the tickets waiting and how long the oldest of them
/// has waited, and the kills so far. Its counts and the oldest stamp go through the index of the statuses. The
/// connection lasts for one report, which a power cut waits for (`poweredBy`), so that none is open when the power
/// goes.
class Reporter {
public:
    Reporter(const db::Source& source, const Progress& progress, const Tally& tally)
        : source_(source), progress_(progress), tally_(tally) {
        if (progress_)
            thread_ = std::jthread([this](const std::stop_token& stop) { tellUntil(stop); });
    }

    std::mutex poweredBy;

    /// The longest that a ticket had waited for the daemon, of those that it told.
    [[nodiscard]] std::chrono::seconds longestWait() const { return std::chrono::seconds(longestWait_.load()); }
    /// Throws again what ended its telling, as an error of the database does on a shop damaged from outside.
    void throwIfEnded() {
        const std::scoped_lock guard(endedBy_);
        if (ending_)
            std::rethrow_exception(ending_);
    }

private:
    static constexpr auto every = std::chrono::seconds(10);

    void tellUntil(const std::stop_token& stop) {
        QElapsedTimer started;
        started.start();
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // Woken only by the end of the day.
        while (!wake.wait_for(lock, stop, every, [] { return false; }) && !stop.stop_requested()) {
            try {
                const std::scoped_lock powered(poweredBy);
                db::Database db(source_);
                tell(db, started.elapsed() / 1000);
            } catch (...) {
                const std::scoped_lock guard(endedBy_);
                ending_ = std::current_exception();
                return;
            }
        }
    }

    void tell(db::Database& db, qint64 seconds) {
        const auto tickets = [&](SaleStatus status) {
            return db.from(KVENTA).where(KVENTA.kvenstatus == status &&
                                         db::hasPrefix(KVENTA.kventip, ticketType.toString()));
        };
        const qint64 waited = secondsBetween(tickets(SaleStatus::Confirmed).value(db::min(KVENTA.kvenTimeSt)),
                                             db.from(KVENTA).value(db::max(KVENTA.kvenTimeSt)));
        longestWait_ = std::max(longestWait_.load(), waited);
        const qint64 documents =
            db.from(KVENTA)
                .where(KVENTA.kvenstatus == SaleStatus::Posted && !db::hasPrefix(KVENTA.kventip, ticketType.toString()))
                .count();
        progress_(QString("%1:%2  served %3  posted %4 and %5 documents  waiting %6, the oldest for %7 s  kills %8")
                      .arg(seconds / 60, 3)
                      .arg(seconds % 60, 2, 10, QChar('0'))
                      .arg(tally_.served.load(), 6)
                      .arg(tickets(SaleStatus::Posted).count(), 6)
                      .arg(documents, 6)
                      .arg(tickets(SaleStatus::Confirmed).count(), 6)
                      .arg(waited, 3)
                      .arg(tally_.kills.load(), 5));
    }

    /// From the oldest stamp of a waiting ticket to the newest of any, by the tills' clocks: a till stamps a sale with
    /// the moment that its job began, by a clock that its cashier's pauses move on, ahead of this one's. None where no
    /// ticket waits, whose stamp reads as the empty date.
    static qint64 secondsBetween(const QDateTime& oldestWaiting, const QDateTime& newest) {
        constexpr int noRealDay = 2000;
        if (!oldestWaiting.isValid() || oldestWaiting.date().year() < noRealDay)
            return 0;
        return std::max<qint64>(oldestWaiting.secsTo(newest), 0);
    }

    db::Source source_;
    const Progress& progress_;
    const Tally& tally_;
    std::atomic<qint64> longestWait_ = 0; ///< in seconds
    std::mutex endedBy_;
    std::exception_ptr ending_; ///< what ended its telling, for the day's own thread to throw
    std::jthread thread_;       ///< last, so that it ends first
};

// The daemon's kills, the cuts and the other faults, each when it is due.
enum class BlowKind { Kill, Cut, Drop, FullDisk, Printer };

struct Blow {
    int due;
    BlowKind kind;
    Fault fault;
    PrinterFault printerFault{};
};

/// The day's blows in the order in which they are due.
std::vector<Blow> blowsOf(const Schedule& schedule) {
    std::vector<Blow> blows;
    for (const int due : schedule.daemonKills)
        blows.push_back({due, BlowKind::Kill, {}});
    for (const int due : schedule.cuts)
        blows.push_back({due, BlowKind::Cut, {}});
    for (const Fault& drop : schedule.drops)
        blows.push_back({drop.due, BlowKind::Drop, drop});
    for (const Fault& full : schedule.fullDisks)
        blows.push_back({full.due, BlowKind::FullDisk, full});
    for (const PrinterFault& fault : schedule.printerFaults)
        blows.push_back({fault.due, BlowKind::Printer, {}, fault});
    std::ranges::stable_sort(blows, {}, &Blow::due);
    return blows;
}

/// What a blow strikes, and what it counts in.
struct Struck {
    DaemonKeeper& daemon;
    const Power& power;
    Reporter& reporter;
    Tally& tally;
    Outcome& outcome;
    PrintServer* printServer;
};

/// `behind`: the tills have already served past the next blow's turn, or stopped.
void strike(const Blow& blow, bool behind, Struck struck) {
    Outcome& outcome = struck.outcome;
    switch (blow.kind) {
    case BlowKind::Cut: {
        const std::scoped_lock powered(struck.reporter.poweredBy);
        struck.daemon.cutThePower([&] { outcome.writesTakenBack += struck.power.goesOffAndOn(); });
        ++outcome.cuts;
        break;
    }
    case BlowKind::Kill:
        struck.daemon.kill(behind);
        ++outcome.daemonKills;
        ++struck.tally.kills;
        break;
    case BlowKind::Drop:
        struck.daemon.dropConnection(blow.fault.till == 0 ? QString() : workstationOf(blow.fault.till));
        ++(blow.fault.till == 0 ? outcome.daemonDrops : outcome.tillDrops);
        break;
    case BlowKind::FullDisk: {
        // No voucher can be written meanwhile, nor those of the jobs that were under way.
        constexpr int longestJobSeconds = 15;
        const QDateTime filled = QDateTime::currentDateTime();
        struck.daemon.fillTheDisk(blow.fault.length);
        outcome.interruptions.push_back({0, filled.addSecs(-longestJobSeconds), QDateTime::currentDateTime()});
        ++outcome.fullDisks;
        break;
    }
    case BlowKind::Printer: struck.printServer->suffers(blow.printerFault); break;
    }
}

/// Each till at work on its jobs, in the order of the tills.
std::vector<std::future<Shift>> startShifts(const Schedule& schedule, quint32 seed, const QString& folder, Mains& mains,
                                            Tally& tally) {
    std::vector<std::future<Shift>> shifts;
    for (int till = 1; const std::vector<Job>& jobs : schedule.tills)
        shifts.push_back(
            std::async(std::launch::async, workShift, till++, seed, jobs, folder, std::ref(mains), std::ref(tally)));
    return shifts;
}

bool isUnderWay(const std::future<Shift>& shift) {
    return shift.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

/// Each till's shift once it has ended, with the stops that it met.
void gatherShifts(std::vector<std::future<Shift>>& shifts, Outcome& outcome) {
    for (std::future<Shift>& shift : shifts) {
        const Shift& done = outcome.shifts.emplace_back(shift.get());
        outcome.failures << done.failure;
        const int till = static_cast<int>(outcome.shifts.size());
        // A till's clock stands still through a job but for the pauses that its cashier makes, which move it on: what
        // it stamps may run a few seconds ahead of the moment at which the day saw it end.
        constexpr int cashiersPausesSeconds = 10;
        for (const Shift::Stop& stop : done.stops) {
            outcome.interruptions.push_back(
                {cashierCodeOf(till), stop.from, stop.to.addSecs(cashiersPausesSeconds), stop.startedAgain});
        }
    }
}

/// The day's print server, when the tills print on a queue, which the programs' environment then names.
std::unique_ptr<PrintServer> printServerOf(const Plan& plan, const tools::ScratchDatabase& shop, Power& power) {
    if (plan.printer != Plan::Printer::Queue)
        return nullptr;
    auto server = std::make_unique<PrintServer>(shop.path("cola"), plan.pdfFolder);
    power.programs.insert("CUPS_SERVER", server->socket());
    return server;
}

/// Once every till has had its next morning: what the queue took comes out, and what it met is counted.
void finishPrinting(const PrintServer* server, Outcome& outcome) {
    if (!server)
        return;
    if (!server->finish())
        outcome.failures << "the print queue had not printed what it took three minutes after the day";
    outcome.printerFaults = server->faults();
    outcome.answersLost = server->answersLost();
    outcome.historiesKept = server->historiesKept();
    outcome.printerHistoriesTaken = server->historiesTaken();
    outcome.printerKeptJobs = PrintServer::keptJobs;
}

} // namespace

Outcome live(const Plan& plan, const tools::ScratchDatabase& shop, const Progress& progress) {
    makeItNoon();
    db::Source source = shop.source();
    Power power = powerOf(plan, shop, source);
    const std::unique_ptr<PrintServer> printServer = printServerOf(plan, shop, power);
    Mains mains(power.programs);
    furnish(source, shop.path(), plan.tills, printServer ? QString() : plan.pdfFolder);
    const Schedule schedule = scheduleOf(plan);
    ServerLog serverLog;
    Tally tally;
    std::vector<std::future<Shift>> shifts = startShifts(schedule, plan.seed, shop.path(), mains, tally);
    const auto selling = [&] { return std::ranges::any_of(shifts, isUnderWay); };

    Outcome outcome;
    Reporter reporter(source, progress, tally);
    try {
        DaemonKeeper daemon(source, shop.path(), plan.seed, mains);
        QElapsedTimer catchingUp;
        // Once, when the last till has closed: what waits for the daemon then, and how long it takes to post it.
        const auto noteTillsStopped = [&] {
            if (catchingUp.isValid() || selling())
                return;
            outcome.waitingWhenTillsStopped = daemon.backlog();
            catchingUp.start();
        };
        // The billing sends its statements three times a day, each once the daemon has posted what the tills had sold
        // by then: the tills collect orders that name real instalments, while they go on selling on credit beside them.
        constexpr int billingTurns = 3;
        int billed = 0;
        const auto watch = [&] {
            reporter.throwIfEnded();
            daemon.watch();
            if (billed < billingTurns && tally.served * (billingTurns + 1) >= (billed + 1) * plan.sales) {
                daemon.catchUp();
                outcome.ordersIssued += billCustomers(source);
                ++billed;
            }
        };
        const std::vector<Blow> blows = blowsOf(schedule);
        for (auto blow = blows.begin(); blow != blows.end(); ++blow) {
            while (tally.served < blow->due && selling())
                watch();
            noteTillsStopped();
            const bool behind = !selling() || (std::next(blow) != blows.end() && tally.served >= std::next(blow)->due);
            strike(*blow, behind, {daemon, power, reporter, tally, outcome, printServer.get()});
        }
        while (selling())
            watch();
        noteTillsStopped();
        daemon.finish();
        reporter.throwIfEnded();
        outcome.catchingUp = std::chrono::milliseconds(catchingUp.elapsed());
        outcome.daemonPostedAgainAfter = daemon.postedAgainAfter;
        outcome.daemonsLastWords = daemon.lastWordsOnErrors;
        outcome.longestWait = reporter.longestWait();
    } catch (const db::Error& error) {
        tally.dayEnded = true; // each till stops after the job in hand
        gatherShifts(shifts, outcome);
        throw unreadable(error);
    } catch (const std::exception& error) {
        outcome.failures << error.what();
    }
    gatherShifts(shifts, outcome);
    finishPrinting(printServer.get(), outcome);
    outcome.failures += serverLog.definitionsChanged();
    outcome.failures.removeAll(QString());
    storeTakings(source, outcome.shifts);
    return outcome;
}

QSet<QString> pendingOf(const Outcome& outcome) {
    QSet<QString> pending;
    for (const Shift& shift : outcome.shifts)
        pending += QSet<QString>(shift.pending.begin(), shift.pending.end());
    return pending;
}

QStringList voidsOfSalesNotStarted(const std::vector<Shift>& shifts) {
    QStringList faults;
    for (std::size_t till = 0; till < shifts.size(); ++till) {
        const QString voider = workstationOf(static_cast<int>(till) + 1);
        for (const QString& sale : shifts[till].voidedAtLogin) {
            if (!shifts[till].named.contains(sale))
                faults << sale + ": voided as unfinished at a login of " + voider + ", whose file never named it";
            for (std::size_t other = 0; other < shifts.size(); ++other) {
                if (other != till && shifts[other].named.contains(sale))
                    faults << sale + ": voided as unfinished at a login of " + voider + ", though " +
                                  workstationOf(static_cast<int>(other) + 1) + " had started it too";
            }
        }
    }
    return faults;
}

QString certificateOf(const tools::ScratchDatabase& shop) {
    return shop.path("ceibo.pem");
}

} // namespace day
