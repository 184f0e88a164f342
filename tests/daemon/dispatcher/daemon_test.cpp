/*
 * Runs the posting daemon against a scripted keyboard and a clock that moves only when told, so
 * hours of waiting pass at once. A test plants sales at chosen ages, queues what each wait will
 * bring, and calls runPostingLoop for the loop alone or runDaemon for the run with its binding to
 * a workstation. The console records each wait and each sale offered, and the tests compare those
 * lists with the database afterwards. A script that runs out is what ends a loop that would
 * otherwise go on, so the number of steps queued decides how far a test gets.
 */
#include "daemon/dispatcher/daemon.hpp"
#include "ground/db/sql.hpp"
#include "ground/system/program.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

using namespace std::chrono_literals;

/// A keyboard on the test's clock. Each wait takes the next step of a script; after the last, the system says stop.
class ScriptedConsole : public Console {
public:
    using Step = std::function<std::optional<char16_t>()>;

    explicit ScriptedConsole(Clock& clock) : clock_(clock) {}

    ScriptedConsole& types(QStringView keys) {
        // One step for each key, so "65" answers two waits, not one.
        for (const QChar key : keys)
            steps_.emplace_back([key] { return key.unicode(); });
        return *this;
    }
    /// Lets a wait run out, during which something may happen.
    ScriptedConsole& idles(const std::function<void()>& meanwhile = [] {}) {
        // What happens meanwhile runs before the clock moves, so a sale made here is stamped
        // before the wait has passed.
        steps_.emplace_back([meanwhile] { return meanwhile(), std::nullopt; });
        return *this;
    }

    std::optional<char16_t> waitForKey(Clock::Duration limit) override {
        waits.push_back(static_cast<int>(limit / 1s));
        // The wait is recorded before the script is found empty, so the wait that stops the loop
        // is in the list too. Once set, the flag stays set for later runs on the same console.
        stop |= steps_.empty();
        if (stop)
            return std::nullopt;
        const std::optional<char16_t> key = steps_.front()();
        steps_.pop_front();
        // Only a wait without a key takes its full time; a key arrives at once and leaves the
        // clock where it was.
        if (!key)
            clock_.sleep(limit);
        return key;
    }
    [[nodiscard]] bool terminating() const override { return stop || stopsWhen(); }
    // Stands for a termination while the question is open: the blank price comes back together
    // with the stop.
    UnitPrice askPrice(const MissingPrice&) override { return stop = true, UnitPrice{}; }
    void report(const DocumentKey& sale, PostingResult result) override {
        // A type that begins with FC and has number 1 gives "FC1" when posted and "FC1!" with any
        // other result.
        offered << sale.type.left(2) + QString::number(sale.number) + (result == PostingResult::Posted ? "" : "!");
        afterSale();
    }

    std::vector<int> waits; ///< in seconds
    QStringList offered;    ///< "!" marks a refusal
    std::function<void()> afterSale = [] {};
    std::function<bool()> stopsWhen = [] { return false; }; ///< a termination that comes in the midst of a batch
    bool stop = false;

private:
    // Must be the clock that the daemon's context reads, or idle waits would not bring its time
    // forward.
    Clock& clock_;
    std::deque<Step> steps_;
};

// Sales are numbered in the order in which a test makes them, whatever their age, so the numbers
// in the lists of offered documents tell which call of sold() each came from.
class Daemon : public PostingTest {
protected:
    /// A cash sale confirmed that long ago.
    DocumentKey sold(Clock::Duration ago = 1min) {
        const QDateTime now = clock.now();
        // The sale is stamped with the clock's time, so the clock goes back while it is made and
        // returns before the daemon runs.
        clock.set(now.addMSecs(-ago.count()));
        DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
        clock.set(now);
        return ticket;
    }
    int boundUser(const QString& workstation = "CAJA1") { return db.findOrBlank(LOGIN, workstation)[LOGIN.WkstUsua]; }

    ScriptedConsole console{clock};
};

TEST_F(Daemon, PostsTheLastEightHoursOldestFirstThenPausesAndRests) {
    sold(1min);
    sold(7h);
    sold(9h);
    storeCollectionOrder(context, 1, ana, 10);
    // A collection order is given the status of a confirmed sale, and still must not be offered.
    db.from(KVENTA).key("OCOBAA").update({{KVENTA.kvenstatus, SaleStatus::Confirmed}});
    runPostingLoop(context, console.idles().idles(), {});

    EXPECT_THAT(console.offered, ElementsAre("FC2", "TI2", "FC1", "TI1"));
    // The two steps serve the pause of 10 s and the rest of 60 s; the third wait finds no step and
    // ends the loop.
    EXPECT_THAT(console.waits, ElementsAre(10, 60, 60));
}

TEST_F(Daemon, DoesNotPauseWhileItIsFallingBehind) {
    sold();
    console.afterSale = [this] { clock.advance(6s); }; // the ticket is stamped 10 s after its invoice
    runPostingLoop(context, console, {});
    // With 12 s spent on the two documents, the pause of 10 s is skipped and the first wait is
    // already the rest.
    EXPECT_THAT(console.waits, ElementsAre(60));
}

TEST_F(Daemon, CaughtUpItLeavesEveryStockMovementInItsTable) {
    sold();
    std::vector<int> waiting;
    // Read as each document is reported, the invoice and then the ticket, before the loop has had
    // a chance to rest.
    console.afterSale = [&] { waiting.push_back(db.recentRowCount(STKMOV)); };
    runPostingLoop(context, console.idles(), {});

    const bool apart = db::sql::recentPart(db.dialect(), STKMOV) != nullptr;
    EXPECT_THAT(waiting, ElementsAre(apart ? 1 : 0, apart ? 1 : 0));
    EXPECT_EQ(db.recentRowCount(STKMOV), 0);
    // Counted in the table by its own name: the movement was moved there, not lost.
    EXPECT_EQ(db.execSQL("SELECT COUNT(*) FROM STKMOV").rows.at(0).at(0).number(), 1);
}

TEST_F(Daemon, FindsASaleStampedLongAgoButGivesUpOnOneThatItRefused) {
    sold(3min + 40s);
    // Takes away the first sale's payments alone, as the second is not made yet; that is why only
    // TI1 is refused.
    db.from(KPAGO).remove();
    sold(3min);
    // The sale made in the fourth wait is stamped two hours back, behind others already posted,
    // and must still be found.
    runPostingLoop(context, console.idles().idles().idles().idles([this] { sold(2h); }).idles(), {});

    EXPECT_THAT(console.offered,
                ElementsAre("FC1", "TI1!", "FC2", "TI2", "TI1!", "TI1!", "TI1!", "FC3", "TI3", "TI1!"));
}

TEST_F(Daemon, AOnePassRunReachesBackSixteenHoursOrToItsStartAndAsksNothing) {
    sold(15h);
    sold(30h);
    sold(80h);
    const auto run = [this](const QString& timeStart) {
        ScriptedConsole keys(clock);
        EXPECT_TRUE(runDaemon(context, keys.idles().idles().idles(), RunMode::from("FUGAZ1", timeStart)));
        // Three steps for three waits, so the script never says stop: the run ends by itself after
        // its one pass.
        EXPECT_THAT(keys.waits, ElementsAre(10, 60, 3));
        return keys.offered.join(' ');
    };
    EXPECT_EQ(run(""), "FC1 TI1");
    EXPECT_EQ(run("15/03/26 02:00:00"), "FC2 TI2");
    // A start that cannot be read as a time sets no near limit: even the sale of 80 hours ago is
    // reached. The runs share a database, so each offers only what the earlier ones left.
    EXPECT_EQ(run("cuando sea"), "FC3 TI3");
    EXPECT_FALSE(RunMode::from("fugaz", "").onePass);
}

TEST_F(Daemon, AOnePassRunOfADayStopsAtItsMidnight) {
    sold(1h);
    sold(20h);
    sold(40h);
    runPostingLoop(context, console.idles().idles(), {.onePass = true, .day = today.addDays(-1)});
    // The sale of an hour ago lies after the midnight that closes yesterday, and the one of 40
    // hours ago is not offered either.
    EXPECT_THAT(console.offered, ElementsAre("FC2", "TI2"));
}

TEST_F(Daemon, RefreshesPricesAfterARestThatEndsBetweenTwoAndFive) {
    const auto priceAfterRestUntil = [this](QTime time) {
        shop.product(yerba).price(100).priceFrom(today, 120);
        // With nothing to post the first wait is the rest of 60 s, which therefore ends exactly at
        // the given time.
        clock.set(QDateTime(today, time).addSecs(-60));
        // The temporary console lives until the call returns, which is long enough for the
        // reference that idles() gives.
        runPostingLoop(context, ScriptedConsole(clock).idles().idles(), {.onePass = true});
        return db.findOrBlank(PRODPR, seed::pesoList, yerba)[PRODPR.Precio_vig];
    };
    // Both ends are excluded: at 2:00:00 and at 5:00:00 the old price stays, and one second past
    // two it is replaced.
    EXPECT_EQ(priceAfterRestUntil({2, 0, 0}), 100);
    EXPECT_EQ(priceAfterRestUntil({5, 0, 0}), 100);
    EXPECT_EQ(priceAfterRestUntil({2, 0, 1}), 120);
}

TEST_F(Daemon, StopsOnThreeSixesInARowOnceTheOperatorAgrees) {
    context.workstation = "SERVIDOR";
    console.types(u"65").types(u"66").idles([this] { EXPECT_EQ(boundUser("SERVIDOR"), daemonUser); });
    // The last key serves the closing wait of 3 s, so the run ends by the operator's answer and
    // not by an empty script.
    console.types(u"666").types(u"666").types(u"x");
    person.willAnswer(Answer::Yes).willAnswer(Answer::No);

    EXPECT_TRUE(runDaemon(context, console, {}));
    // After a six the next key is awaited for 1 s only. The 5 breaks the first run (60, 1) and the
    // idle wait the second (60, 1, 1); the two full runs each bring the question, where Yes goes
    // on and No ends it.
    EXPECT_THAT(console.waits, ElementsAre(60, 1, 60, 1, 1, 60, 1, 1, 60, 1, 1, 3));
    EXPECT_THAT(person.shown, testing::Each("Este Programa no debe ser Detenido\nContinuar ?"));
    EXPECT_EQ(person.status, "El Demonio es Expulsado...");
    EXPECT_EQ(boundUser("SERVIDOR"), 0);
    EXPECT_EQ(db.findOrBlank(LOGIN, context.workstation)[LOGIN.WkStDesc], "DETECTADA POR Kav");
}

TEST_F(Daemon, TerminationEndsItBetweenTwoSalesAndUnbinds) {
    const DocumentKey ticket = sold();
    // The batch writes the invoice's document and status when it ends, and stamps its branch as the invoice begins:
    // it is told to stop from then on, which it hears once the invoice is posted.
    bool stamped = false;
    db.observe([&stamped](std::string_view sql) {
        stamped |= QString::fromUtf8(sql).contains(u"SucuTime", Qt::CaseInsensitive);
    });
    console.stopsWhen = [&stamped] { return stamped; };
    EXPECT_TRUE(runDaemon(context, console, {}));
    // The observer holds a reference to a local of this test, so it is removed before the queries
    // below and before that local goes.
    db.observe({});
    EXPECT_THAT(console.offered, ElementsAre("FC1"));
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(boundUser(), 0);
}

TEST_F(Daemon, TerminationDuringAQuestionIsNoAnswer) {
    shop.costCriterion("PREC");
    shop.product(200, "SIN PRECIO");
    sale().sells(200, 1, 50).paid(paper::cash, 61).confirmed();
    EXPECT_TRUE(runDaemon(context, console, {}));
    // The blank price that came with the stop must not be posted as if the operator had typed it.
    EXPECT_THAT(documents(), IsEmpty());
}

TEST_F(Daemon, RefusesToStartWhileItsUserIsBoundAnywhere) {
    shop.workstation("OTRO").boundTo(daemonUser);
    const QStringList before = everything();
    EXPECT_FALSE(runDaemon(context, console, {}));
    EXPECT_THAT(person.shown, ElementsAre("El demonio ha sido detectado en Puesto OTRO"));
    // A refused start leaves the database as it was, the other workstation's binding included.
    EXPECT_EQ(everything(), before);
}

// One that was killed, or ended on an error, left its user bound here; nobody holds the reservation of a running one.
TEST_F(Daemon, TakesThePlaceOfOneOfThisWorkstationThatEndedWithoutUnbindingButNotOfOneThatRuns) {
    context.workstation = "SERVIDOR";
    shop.workstation("SERVIDOR").boundTo(daemonUser);
    EXPECT_TRUE(runDaemon(context, console, {}));
    EXPECT_THAT(person.shown, IsEmpty());
    EXPECT_EQ(boundUser("SERVIDOR"), 0);

    shop.workstation("SERVIDOR").boundTo(daemonUser);
    db::Database running(scratch.source());
    // Held through a connection of its own, as another running daemon would hold it; this alone
    // makes the same binding count as alive.
    const std::optional<db::Reservation> office = running.reserve("Noctar");
    ASSERT_TRUE(office);
    EXPECT_FALSE(runDaemon(context, console, {}));
    EXPECT_THAT(person.shown, ElementsAre("El demonio ha sido detectado en Puesto SERVIDOR"));
    EXPECT_EQ(boundUser("SERVIDOR"), daemonUser);
}

TEST_F(Daemon, OfTwoStartedTogetherOneRuns) {
    // The other is held between finding nobody and binding itself: the worst moment for this one to arrive.
    ChildProcess other([&](const Channel& test) {
        db::Database own(scratch.source());
        RecordingOperator nobody(own);
        Context elsewhere{own, clock, settings, nobody, printer, random, "OTRO"};
        own.observe([&, statements = 0](std::string_view sql) mutable {
            if (QLatin1String(sql.data(), std::ssize(sql)).contains(QLatin1String("LOGIN"), Qt::CaseInsensitive) &&
                ++statements == 2) {
                test.send("checked");
                test.receive();
            }
        });
        test.send(runDaemon(elsewhere, console, {}) ? "ran" : "refused");
    });
    ASSERT_EQ(other.receive(), "checked");
    EXPECT_FALSE(runDaemon(context, console, {}));
    // Sent only after this side was refused; the other waits for it and would not end without it.
    other.send("go on");
    EXPECT_EQ(other.receive(), "ran");
    EXPECT_TRUE(other.succeeded());
    EXPECT_TRUE(runDaemon(context, console, {}));
}

TEST_F(Daemon, ByLogonNameItsUserTakesThePersonsNameAndWorkstation) {
    shop.setting("ploginw", "1");
    shop.user(daemonUser, "DEMONIO");
    recordWorkstationUser(context, daemonUser);
    context.workstation = "OTRO";
    recordWorkstationUser(context, daemonUser);

    const db::Row user = db.findOrBlank(USUARI, daemonUser);
    EXPECT_EQ(user[USUARI.UsuaWNom], os::logonName());
    EXPECT_EQ(user[USUARI.UsuaWkSt], "OTRO");
    EXPECT_EQ(user[USUARI.UsuaDefSuc], 1);
    // Bound this way, the user is kept in its own row, where the later workstation replaces the
    // earlier, and no row of LOGIN names it.
    EXPECT_FALSE(db.from(LOGIN).where(LOGIN.WkstUsua == daemonUser).exists());
}

} // namespace
} // namespace noctar
