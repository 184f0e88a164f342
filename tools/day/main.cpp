/*
 * Runs one day in a scratch shop from the command line, then audits the database and the printed
 * papers that it left. main checks the options and makes a plan of them; runDay lives that plan,
 * opens the same database for the audit and tells the results. The functions that tell only read
 * the finished outcome, so their order decides nothing but the order of the lines. Figures go to
 * standard output and faults to standard error; a day ends with 0 when it has no faults, 1 when it
 * has some and 2 when an exception stops it.
 */
#include "tools/day/day.hpp"
#include "tools/day/premises/premises.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>
#include <limits>

namespace {

// Gives one text column, a row for each kind, as in "tickets posted: 180". The first CASE takes
// the first branch that fits, so the bare TICK% test has to stay below the two that look at
// kvenstatus, or it would swallow them. Other documents lose the last two characters of their
// trimmed kventip: "ABCD01" counts under "documents ABCD". UNION ALL keeps equal rows, which the
// COUNT needs. A posted ticket on credit counts twice, as posted and as on credit.
constexpr const char* summary = R"(
    SELECT kind || ': ' || COUNT(*) FROM (
        SELECT CASE WHEN kventip LIKE 'TICK%' AND kvenstatus = 2 THEN 'tickets posted'
                    WHEN kventip LIKE 'TICK%' AND kvenstatus = -2 THEN 'tickets voided'
                    WHEN kventip LIKE 'TICK%' THEN 'tickets cut short'
                    WHEN kvenobs = 'CIERRE DE CAJA' THEN 'sessions closed'
                    ELSE 'documents ' || SUBSTR(kventip, 1, LENGTH(RTRIM(kventip)) - 2) END AS kind
        FROM KVENTA WHERE kventip NOT LIKE 'OCOB%'
        UNION ALL SELECT 'tickets on credit' FROM KVENTA WHERE kventip LIKE 'TICK%' AND kvenstatus = 2 AND kvenpagous * 1.0 > 0
        UNION ALL SELECT CASE WHEN kvenstatus = -4 THEN 'collection orders left waiting' ELSE 'collection orders collected' END
            FROM KVENTA WHERE kventip LIKE 'OCOB%'
        UNION ALL SELECT 'payments ' || RTRIM(OpFiTipo) || ' in currency ' || kCod_moned FROM KPAGO WHERE kventip LIKE 'TICK%'
    ) AS everything GROUP BY kind ORDER BY kind)";

// std::endl flushes each line, so the day's progress can be followed while it runs, even through a
// pipe.
void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

/// Replaces what an earlier day left in the folder.
QString prepare(const QDir& out) {
    // Neither removal has its result looked at, so a first run, with nothing to remove, goes on
    // like any other.
    QDir(out.filePath("printed")).removeRecursively();
    QFile::remove(out.filePath("shop.db"));
    // Makes the folder itself too, with its parents, and succeeds where it already exists.
    if (!out.mkpath("printed"))
        throw std::runtime_error("cannot write in " + out.path().toStdString());
    // Absolute, so that it names the same folder to a program with another working directory.
    return out.absoluteFilePath("printed");
}

/// What the day's kills and cuts did.
void tellBlows(const day::Outcome& outcome, tools::Engine engine, qint64 seconds) {
    int tillKills = 0;
    int restarts = 0;
    for (const day::Shift& shift : outcome.shifts) {
        tillKills += shift.kills;
        restarts += shift.restarts;
    }
    // Writes taken back are counted on SQLite alone, so the other engine gets words without a
    // number.
    const QString cutsTook = engine == tools::Engine::Sqlite
                                 ? QString("took back %1 writes not yet synced").arg(outcome.writesTakenBack)
                                 : QString("stopped the server at once");
    // Each arg fills the lowest marker left. cutsTook has had its own %1 filled by now, so it
    // brings no marker into this chain.
    say(QString("seconds: %1\nkills: %2 of tills, %3 of the daemon\npower cuts: %4, which %5; tills started again "
                "after cuts and errors of the database %6 times")
            .arg(seconds)
            .arg(tillKills)
            .arg(outcome.daemonKills)
            .arg(outcome.cuts)
            .arg(cutsTook)
            .arg(restarts));
}

/// What the dropped connections and the full disks did, and how soon the daemon posted again after each.
void tellFaults(const day::Outcome& outcome) {
    // A copy, to which the tills' errors are added; the outcome stays as it was.
    QStringList databaseErrors = outcome.daemonsLastWords;
    for (const day::Shift& shift : outcome.shifts)
        databaseErrors += shift.databaseErrors;
    say(QString("dropped connections: %1 of tills, %2 of the daemon; full disks: %3; programs that an error of the "
                "database ended: %4")
            .arg(outcome.tillDrops)
            .arg(outcome.daemonDrops)
            .arg(outcome.fullDisks)
            .arg(databaseErrors.size()));
    // Only after the count above, which is of programs ended and not of different errors.
    databaseErrors.removeDuplicates();
    // At most six different errors, fewer if there are no more; simplified() brings one of several
    // lines onto a single line.
    for (const QString& words : databaseErrors.mid(0, 6))
        say("  " + words.simplified());
    for (const auto& [fault, spans] : outcome.daemonPostedAgainAfter) {
        // The maximum and the average below both need at least one span, so a fault may stand in
        // the map only together with a time.
        const auto longest = std::ranges::max(spans);
        qint64 sum = 0;
        for (const std::chrono::milliseconds span : spans)
            sum += span.count();
        // Spans of 1000 and 2400 ms read as 1.7 s on average and 2.4 s at most.
        say(QString("the daemon posted again after a %1 in %2 s on average, %3 s at most (%4 times)")
                .arg(fault)
                .arg(static_cast<double>(sum) / 1000 / static_cast<double>(spans.size()), 0, 'f', 1)
                .arg(static_cast<double>(longest.count()) / 1000, 0, 'f', 1)
                .arg(spans.size()));
    }
}

/// What the print queue met.
void tellPrinterFaults(const day::Outcome& outcome) {
    QStringList kinds;
    for (const auto& [kind, times] : outcome.printerFaults)
        kinds << QString("%1 %2").arg(times).arg(kind);
    say(QString("faults of the print queue: %1; answers that it lost after taking a document: %2; restarts without "
                "the history that kept it, as a job was still to print: %3")
            .arg(kinds.isEmpty() ? QString("none") : kinds.join(", "))
            .arg(outcome.answersLost)
            .arg(outcome.historiesKept));
}

/// How the daemon kept up, and how long the tills stood by for a slow server.
void tellWaits(const day::Outcome& outcome) {
    const double catchingUp = static_cast<double>(outcome.catchingUp.count()) / 1000;
    // The rate is left out when catching up took no time, as it would divide by zero. 300 tickets
    // in 12000 ms read as "posted in 12.0 s, 25 a second".
    say(QString("waiting when the tills stopped: %1 tickets, posted in %2 s%3")
            .arg(outcome.waitingWhenTillsStopped)
            .arg(catchingUp, 0, 'f', 1)
            .arg(catchingUp > 0 ? QString(", %1 a second")
                                      .arg(static_cast<double>(outcome.waitingWhenTillsStopped) / catchingUp, 0, 'f', 0)
                                : QString()));
    say(QString("collection orders issued by the billing while the tills sold: %1").arg(outcome.ordersIssued));
    say(QString("the oldest waiting ticket had waited %1 s at most, of those seen every 10 s")
            .arg(outcome.longestWait.count()));
    std::vector<std::chrono::milliseconds> standBys;
    for (const day::Shift& shift : outcome.shifts)
        standBys.insert(standBys.end(), shift.standBys.begin(), shift.standBys.end());
    // Without a stand-by there is no maximum to take, and the line is left out.
    if (!standBys.empty())
        say(QString(
                "tills that stood by for a slow server: %1 times, for %2 s at most, after the moment that they wait "
                "without a word")
                .arg(standBys.size())
                .arg(static_cast<double>(std::ranges::max(standBys).count()) / 1000, 0, 'f', 1));
}

// Lives the plan, audits what it left and returns whether no fault was found. The plan is a copy
// because its folder for the papers is set here.
bool runDay(day::Plan plan, tools::Engine engine, const QDir& out) {
    QElapsedTimer timer;
    timer.start();
    plan.pdfFolder = prepare(out);
    // Has to outlive the audit, which reads this database through a connection of its own.
    const tools::ScratchDatabase shop(engine);
    const day::Outcome outcome = day::live(plan, shop, say);

    const audit::PlainSql sql = audit::connect(shop.source().name, shop.source().user, shop.source().password);
    // Copied before anything is judged, so a day that fails the audit leaves its database in the
    // folder as well.
    if (engine == tools::Engine::Sqlite)
        audit::copyFile(shop.source().name, out.absoluteFilePath("shop.db"));
    // The time runs from before the folder was prepared, and whole seconds are cut off, not
    // rounded: 59999 ms read as 59.
    tellBlows(outcome, engine, timer.elapsed() / 1000);
    if (plan.drops > 0 || plan.fullDisks > 0)
        tellFaults(outcome);
    if (plan.printer == day::Plan::Printer::Queue)
        tellPrinterFaults(outcome);
    tellWaits(outcome);
    for (const QStringList& row : sql(summary))
        say(row.front());

    // Only a figure for the report. Whether these voids were right is decided by
    // voidsOfSalesNotStarted, whose answers join the faults.
    qsizetype voidedAtLogins = 0;
    for (const day::Shift& shift : outcome.shifts)
        voidedAtLogins += shift.voidedAtLogin.size();
    say(QString("sales that a login voided as unfinished, each checked against what the tills' files named: %1")
            .arg(voidedAtLogins));

    // Programs that did not finish, wrong voids and the audit's findings share one list, and a
    // single entry fails the day.
    QStringList faults = outcome.failures + day::voidsOfSalesNotStarted(outcome.shifts);
    QElapsedTimer auditing;
    auditing.start();
    // The audit is told what the day did to its programs and its printer, so that it can tell a
    // paper lost to an interruption from one missing without a reason.
    const audit::Verdict verdict = audit::examine(
        sql, day::certificateOf(shop), plan.pdfFolder,
        {outcome.interruptions, day::pendingOf(outcome), outcome.printerHistoriesTaken, outcome.printerKeptJobs});
    say(QString("audited in %1 s").arg(static_cast<double>(auditing.elapsed()) / 1000, 0, 'f', 1));
    for (const audit::Finding& finding : verdict.findings)
        faults << finding.text();
    // This and the figures that follow are told but never added to the faults, so they do not fail
    // the day.
    say(QString("signed documents without a voucher, whose till a kill, a cut or a fault stopped for good: %1")
            .arg(verdict.unprintedByInterruptions));
    say(QString(
            "sales on credit without their acknowledgment, whose till a kill, a cut or a fault stopped for good: %1")
            .arg(verdict.acknowledgmentsUnprintedByInterruptions));
    say(QString("sales on credit confirmed as pending tickets picked up, which prints no acknowledgment: %1")
            .arg(verdict.acknowledgmentsNotDueAtPickUp));
    if (plan.printer == day::Plan::Printer::Queue)
        say(QString("papers printed only as copies, as nothing that the print server kept could prove by then that "
                    "their originals never came out: %1")
                .arg(verdict.copiedAfterHistoriesTaken));
    // The seed stands in each line, so a line taken from the output of many runs still tells which
    // day it belongs to.
    for (const QString& fault : faults)
        std::cerr << "seed " << plan.seed << ": " << fault.toStdString() << '\n';
    say(faults.isEmpty() ? "The audit is clean." : QString("The day of seed %1 FAILED.").arg(plan.seed));
    return faults.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser line;
    line.setApplicationDescription("A day in a fresh demo shop, and its audit.");
    line.addHelpOption();
    line.addOptions(
        {{"db", "sqlite or postgres.", "ENGINE", "sqlite"},
         {"tills", "Tills that sell at once.", "N", "4"},
         {"sales", "Customers, at all the tills together.", "N", "200"},
         {"seed", "Decides what they buy and where the kills fall.", "N", "1"},
         {"kills", "SIGKILLs for the tills and the daemon; no more than the sales.", "N", "0"},
         {"cuts", "Power cuts, which stop every program at once; no more than the sales.", "N", "0"},
         {"drops", "On PostgreSQL, connections of tills and of the daemon that the server drops.", "N", "0"},
         {"full-disks", "Moments at which the disk is full for a few seconds: on PostgreSQL, the tills' alone.", "N",
          "0"},
         {"printer",
          "folder: the tills print PDF files into printed/; queue: on a print server of the day's own, whose "
          "printer puts each job out into printed/.",
          "WHERE", "folder"},
         {"printer-faults",
          "With --printer queue, moments at which the print queue fails: a stopped printer, held "
          "jobs, a frozen server, one restarted with and without its history, the printer deleted "
          "and made again, answers lost.",
          "N", "0"},
         {"out", "Gets printed/ and, on SQLite, shop.db.", "DIR"}});
    // Ends the program by itself on --help or an unknown option, so what follows sees only options
    // that it knows.
    line.process(application);

    // Reads an option as a whole number within limits, both included. Text such as "abc" and
    // numbers too large for an int fail alike. It throws, so it has to be called inside the try
    // below; defaults pass through the same check.
    const auto number = [&](const char* option, int least, int most = std::numeric_limits<int>::max()) {
        bool isNumber = false;
        const int value = line.value(option).toInt(&isNumber);
        if (!isNumber || value < least || value > most)
            throw std::runtime_error(QString("--%1 takes %2 to %3").arg(option).arg(least).arg(most).toStdString());
        return value;
    };
    try {
        const QString engine = line.value("db");
        const QString printer = line.value("printer");
        // showHelp ends the program with status 2 and does not return, so below this the engine
        // and the printer are each one of two known words.
        if (!line.isSet("out") || !line.positionalArguments().isEmpty() ||
            (engine != "sqlite" && engine != "postgres") || (printer != "folder" && printer != "queue"))
            line.showHelp(2);
        // Read first, as it is the upper limit of the kills, cuts and faults below.
        const int sales = number("sales", 1);
        // An option that does not suit the engine or the printer gets 0 as its upper limit:
        // --drops 3 on SQLite stops with "--drops takes 0 to 0", while leaving it out passes.
        const day::Plan plan{.tills = number("tills", 1, day::mostTills),
                             .sales = sales,
                             .seed = static_cast<quint32>(number("seed", 0)),
                             .kills = number("kills", 0, sales),
                             .cuts = number("cuts", 0, sales),
                             .drops = number("drops", 0, engine == "postgres" ? sales : 0),
                             .fullDisks = number("full-disks", 0, sales),
                             .printer = printer == "queue" ? day::Plan::Printer::Queue : day::Plan::Printer::Folder,
                             .printerFaults = number("printer-faults", 0, printer == "queue" ? sales : 0)};
        return runDay(plan, engine == "sqlite" ? tools::Engine::Sqlite : tools::Engine::Postgres, line.value("out"))
                   ? 0
                   : 1;
    } catch (const std::exception& error) {
        // Errors of the day and of the audit arrive here too, not just those of the options; 2
        // keeps them apart from a day that ran and failed.
        std::cerr << "day: " << error.what() << '\n';
        return 2;
    }
}
