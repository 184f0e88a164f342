#include "daemon/dispatcher/dispatcher.hpp"
#include "schema/ledger.hpp"
#include "schema/stock.hpp"
#include "schema/users.hpp"
#include "tests/support/daemon/posting_test.hpp"
#include "tools/day/audit/audit.hpp"
#include "tools/power_cut/power_cut.hpp"

#include <QDir>
#include <QElapsedTimer>

#include <iostream>

namespace {

using namespace std::chrono_literals;

/// The daemon's window between its passes: each wait that it makes is a turn in which the till confirms a few sales,
/// and a till also confirms one as the daemon reports a sale posted, between two of its batches.
class Turns : public noctar::Console {
public:
    Turns(Clock& clock, int turns, std::function<void()> sells, std::function<void()> sellsBetweenBatches)
        : clock_(clock), turns_(turns), sells_(std::move(sells)), sellsBetweenBatches_(std::move(sellsBetweenBatches)) {
    }

    std::optional<char16_t> waitForKey(Clock::Duration limit) override {
        if (turns_-- <= 0)
            return std::nullopt;
        sells_();
        clock_.sleep(limit);
        return std::nullopt;
    }
    [[nodiscard]] bool terminating() const override { return turns_ < 0; }
    noctar::UnitPrice askPrice(const noctar::MissingPrice&) override { return {}; }
    void report(const DocumentKey&, noctar::PostingResult) override { sellsBetweenBatches_(); }

private:
    Clock& clock_;
    int turns_;
    std::function<void()> sells_;
    std::function<void()> sellsBetweenBatches_;
};

/// How many rows the posting leaves in the tables that it writes, and how many sales it has posted.
struct Posted {
    qint64 sales = 0;
    std::vector<qint64> rows;

    [[nodiscard]] QString text() const {
        QStringList counts{QString::number(sales)};
        for (const qint64 count : rows)
            counts << QString::number(count);
        return counts.join(' ');
    }

    /// Every posted sale of the run is alike, so each leaves as many rows as every other.
    [[nodiscard]] bool isInProportionTo(const Posted& whole) const {
        for (std::size_t table = 0; table < rows.size(); ++table) {
            if (rows[table] * whole.sales != whole.rows[table] * sales)
                return false;
        }
        return true;
    }
};

/// A till confirms sales while the daemon posts them, on one SQLite file, and the power is cut at each sync that the
/// run makes, in turn. The disk then keeps only what was synced before it, and the last write may be torn. After each
/// cut the file must be whole, every sale whose confirmation the till saw must be in it, every batch of the daemon's
/// must be there whole or not at all, and the daemon, started again, posts each sale that lost its posting once.
class PowerCutTest : public PostingTest {
protected:
    static constexpr int turns = 8;
    static constexpr int salesPerTurn = 4;
    static constexpr int salesBetweenBatches = 6;
    /// Bounds the time that the test takes: with more sync points than this, it cuts at evenly spaced ones.
    static constexpr std::int64_t mostCuts = 400;

    /// The shop as every run starts from, beside the file.
    void keepTheStart() {
        // Every sale is stamped before the passes that look for it.
        clock.set(clock.now().addSecs(-3600));
        // The audit's witness of what the cashiers counted into their drawers, who count nothing here.
        db.execSQL("CREATE TABLE takings (name text, paper text, currency integer, amount numeric)");
        db.execSQL("PRAGMA wal_checkpoint(TRUNCATE)");
        QDir(scratch.path({})).mkpath("run");
        QFile::copy(scratch.source().name, start);
    }

    [[nodiscard]] db::Source runSource(bool throughTheCut) const {
        db::Source source{scratch.path("run/shop.db")};
        if (throughTheCut)
            source.files.beneath = power_cut::layerName;
        return source;
    }

    /// The file as the run found it, watched from now on.
    void startAgain() const {
        QDir run(scratch.path("run"));
        for (const QString& file : run.entryList(QDir::Files))
            run.remove(file);
        ASSERT_TRUE(QFile::copy(start, run.filePath("shop.db")));
        power_cut::install(run.path(), false);
    }

    /// The till's and the daemon's work until it ends or the power is cut. Gives the tickets whose confirmation the
    /// till saw.
    std::vector<DocumentKey> sellAndPost() {
        std::vector<DocumentKey> confirmed;
        db::Database tillsOwn(runSource(true));
        db::Database daemonsOwn(runSource(true));
        Context till{tillsOwn, clock, settings, person, printer, random, "CAJA1"};
        Context daemon{daemonsOwn, clock, settings, person, printer, random, "NOCTAR"};
        const auto sells = [&] {
            confirmed.push_back(StoredSale(till, session).line(goods(100)).paid(paper::cash, 100).confirmed());
        };
        int betweenBatches = 0;
        Turns console(
            clock, turns,
            [&] {
                for (int sale = 0; sale < salesPerTurn; ++sale)
                    sells();
            },
            [&] {
                if (betweenBatches++ < salesBetweenBatches)
                    sells();
            });
        try {
            noctar::runPostingLoop(daemon, console, {});
        } catch (const db::Error&) {
            EXPECT_TRUE(power_cut::hasCut()) << "only the cut may fail a write";
        }
        return confirmed;
    }

    /// Posts what is confirmed, as the daemon does when it starts again.
    void postWhatIsLeft(db::Database& database) {
        Context daemon{database, clock, settings, person, printer, random, "NOCTAR"};
        Turns idle(
            clock, 0, [] {}, [] {});
        noctar::runPostingLoop(daemon, idle, {.onePass = true});
    }

    static Posted posted(db::Database& database) {
        Posted counts{.sales = database.from(KVENTA).where(KVENTA.kvenstatus == SaleStatus::Posted).count()};
        for (const db::Table* table : std::initializer_list<const db::Table*>{&DOCUME, &STKMOV})
            counts.rows.push_back(database.from(*table).count());
        return counts;
    }

    /// What the day's audit finds, but for what the run does not finish: its session stays open, a sale that the
    /// till was confirming when the power went stays pending, as its cashier settles it once the till starts again,
    /// and one whose lines it was storing has no header, as its next login voids it.
    [[nodiscard]] QStringList auditFindings(Context& seen) const {
        QStringList findings;
        for (const audit::Finding& finding : audit::examineBooks(audit::connect(scratch.path("run/shop.db")))) {
            const QStringList document = finding.document.split(' ');
            const DocumentKey sale{document.value(0), document.value(1).toInt()};
            const std::optional<db::Row> header = seen.db.find(KVENTA, sale.type, sale.number);
            const bool isSale = header || seen.db.from(KVENTA1).key(sale.type, sale.number).exists();
            const bool inFlight =
                document.size() == 2 && isSale && (!header || (*header)[KVENTA.kvenstatus] < SaleStatus::Confirmed);
            if (document.value(0) != "session" && !inFlight)
                findings << finding.text();
        }
        return findings;
    }

    /// What the cut at that sync left, judged; a line for each fault found.
    QStringList judgeCut(std::int64_t sync, bool tear, const Posted& whole) {
        startAgain();
        power_cut::cutAtSync(sync);
        const std::vector<DocumentKey> confirmed = sellAndPost();
        power_cut::restoreWhatWasSynced(scratch.path("run"), tear);

        QStringList faults;
        db::Database after(runSource(false));
        Context seen{after, clock, settings, person, printer, random, "AUDITOR"};
        if (const QString check = after.execSQL("PRAGMA integrity_check").rows.at(0).at(0).text(); check != "ok")
            return {"the file is damaged: " + check};
        for (const DocumentKey& ticket : confirmed) {
            const bool kept =
                after.find(KVENTA, ticket.type, ticket.number) && statusOf(seen, ticket) >= SaleStatus::Confirmed;
            if (!kept)
                faults << QString("the confirmed ticket %1 %2 was lost").arg(ticket.type).arg(ticket.number);
        }
        if (!posted(after).isInProportionTo(whole))
            faults << "a batch was left in part";
        postWhatIsLeft(after);
        if (after.from(KVENTA).where(KVENTA.kvenstatus == SaleStatus::Confirmed).exists())
            faults << "a sale was left unposted after the restart";
        if (const Posted again = posted(after); !again.isInProportionTo(whole))
            faults << "a sale was posted twice, or in part, after the restart: " + again.text() + " against " +
                          whole.text();
        for (const QString& finding : auditFindings(seen))
            faults << "the audit finds " + finding;
        for (QString& fault : faults)
            fault = QString("cut at sync %1%2: ").arg(sync).arg(tear ? ", torn" : "") + fault;
        return faults;
    }

    const QString start = scratch.path("start.db");
};

TEST_F(PowerCutTest, LeavesTheFileWholeEveryConfirmedSaleInItAndEachBatchWholeOrPostedAgainOnce) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps its own log";
    keepTheStart();
    QElapsedTimer timer;
    timer.start();

    // The whole run, uncut, counts the sync points and gives what every cut is measured against.
    startAgain();
    const std::int64_t readBefore = power_cut::pagesRead();
    const std::size_t sold = sellAndPost().size();
    const std::int64_t syncPoints = power_cut::syncs();
    const std::int64_t pagesRead = power_cut::pagesRead() - readBefore;
    power_cut::restoreWhatWasSynced(scratch.path("run"));
    Posted whole;
    {
        db::Database after(runSource(false));
        Context seen{after, clock, settings, person, printer, random, "AUDITOR"};
        whole = posted(after);
        ASSERT_EQ(auditFindings(seen), QStringList());
    }
    ASSERT_EQ(sold, std::size_t{turns * salesPerTurn + salesBetweenBatches});
    ASSERT_EQ(whole.sales, 2 * static_cast<qint64>(sold)) << "each ticket and its e-ticket";
    ASSERT_GT(syncPoints, 50);
    ASSERT_GT(pagesRead, 0) << "the till and the daemon never read a page of the file itself";

    const std::int64_t stride = (syncPoints + mostCuts - 1) / mostCuts;
    QStringList faults;
    std::int64_t cuts = 0;
    for (std::int64_t sync = 1; sync <= syncPoints; sync += stride, ++cuts)
        faults += judgeCut(sync, sync % 2 == 0, whole);
    std::cout << "power cut: " << sold << " sales, " << syncPoints << " sync points, " << cuts << " cuts, "
              << faults.size() << " faults, " << timer.elapsed() / 1000 << " s\n";
    EXPECT_EQ(faults, QStringList());
}

} // namespace
