#include "ground/db/driver.hpp"
#include "tests/ground/db/sample_tables.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/qt_messages.hpp"
#include "tests/support/stopped_backend.hpp"

#include <QFileInfo>
#include <QThread>

#include <future>
#include <list>
#include <thread>

namespace {

using Transactions = SampleTablesTest;

/// Whether another connection is seen to wait for SQLite's file within half a second.
bool seesAWriterWaitSoon(const db::Database& db) {
    const QDateTime deadline = QDateTime::currentDateTime().addMSecs(500);
    while (!db.keepsAWriterWaiting() && QDateTime::currentDateTime() < deadline)
        QThread::msleep(1);
    return db.keepsAWriterWaiting();
}
using namespace std::chrono_literals;

TEST_F(Transactions, OnlyTheOutermostCommits) {
    db::Database other(scratch.source());
    db::Transaction outer(db);
    db.transact([&] { article("A"); });
    EXPECT_FALSE(other.find(ARTICLE, "A"));
    outer.commit();
    EXPECT_TRUE(other.find(ARTICLE, "A"));
}

TEST_F(Transactions, AnExceptionTakesBackWhatInnerOnesCommitted) {
    EXPECT_THROW(db.transact([&] {
        db.transact([&] { article("A"); });
        db.execSQL("SELECT nothing FROM nowhere");
    }),
                 db::Error);
    EXPECT_FALSE(db.inTransaction());
    article("B");
    EXPECT_EQ(codes(), "B");
}

TEST_F(Transactions, WorkThatSaysNoIsTakenBack) {
    EXPECT_FALSE(db.transactIf([&] {
        article("A");
        return false;
    }));
    EXPECT_TRUE(db.transactIf([&] {
        article("B");
        return true;
    }));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(codes(), "B");
}

TEST_F(Transactions, AnAbandonedInnerOneStopsTheCommitOnlyIfItWrote) {
    db.transact([&] {
        article("A");
        const db::Transaction inner(db);
        EXPECT_FALSE(db.findForUpdate(ARTICLE, "X"));
    });
    EXPECT_THROW(db.transact([&] {
        const db::Transaction inner(db);
        article("B");
    }),
                 std::logic_error);
    EXPECT_EQ(codes(), "A");
}

TEST_F(Transactions, ASavepointTakesBackItsPartAloneAndTheRestCommits) {
    db::Database other(scratch.source());
    db::Transaction batch(db);
    article("A");
    {
        const db::Savepoint failing(db);
        article("B");
        const db::Transaction inner(db);
        db.from(ARTICLE).key("A").update({{ARTICLE.Price, 5}});
        // A failed statement ends the whole transaction on a server unless there is a point to go back to.
        EXPECT_THROW(db.execSQL("SELECT nothing FROM nowhere"), db::Error);
    }
    {
        db::Savepoint kept(db);
        article("C");
        {
            const db::Savepoint nested(db);
            article("D");
        }
        kept.commit();
    }
    EXPECT_FALSE(other.find(ARTICLE, "C"));
    batch.commit();
    EXPECT_EQ(codes(), "A C");
    EXPECT_EQ(priceOf("A"), 0);
    EXPECT_THROW(const db::Savepoint outside(db), std::logic_error);
}

TEST_F(Transactions, PartsOneAfterAnotherKeepWhatEachKeptAndGoBackToTheirOwnStart) {
    db::Transaction batch(db);
    for (const char* code : {"A", "B"}) {
        db::Savepoint sale(db);
        article(code);
        sale.commit();
    }
    codes(); // a statement between two parts
    {
        const db::Savepoint failing(db);
        article("C");
        EXPECT_THROW(db.execSQL("SELECT nothing FROM nowhere"), db::Error);
    }
    {
        db::Savepoint sale(db);
        {
            db::Savepoint line(db);
            article("D");
            line.commit();
        }
        sale.commit();
    }
    {
        const db::Savepoint abandoned(db);
        db::Savepoint line(db);
        article("E");
        line.commit();
    }
    db::Savepoint last(db);
    article("F");
    last.commit();
    batch.commit();
    EXPECT_EQ(codes(), "A B D F");
}

// A part under which nothing runs has nothing to take back, and on a server a savepoint is a round trip.
TEST_F(Transactions, APartUnderWhichNothingRanSendsNothingAndTheNextGoesBackToItsOwnStart) {
    db::Transaction batch(db);
    article("A");
    const qint64 before = db.controlCount();
    {
        db::Savepoint kept(db);
        kept.commit();
    }
    {
        const db::Savepoint takenBack(db);
        db::Savepoint nested(db);
        nested.commit();
    }
    EXPECT_EQ(db.controlCount(), before);
    article("B");
    {
        const db::Savepoint failing(db);
        db::Savepoint line(db);
        article("C");
        line.commit();
        EXPECT_THROW(db.execSQL("SELECT nothing FROM nowhere"), db::Error);
    }
    EXPECT_GT(db.controlCount(), before);
    {
        db::Savepoint kept(db);
        kept.commit();
    }
    batch.commit();
    EXPECT_EQ(codes(), "A B");
}

// On a server, a part's writes sent without waiting go with the next statement, or the commit: taken back before then,
// the part has sent nothing, and needs no savepoint. A statement under it, or a part set within it, sends them first,
// and its savepoint before them. On a file each is written at once.
TEST_F(Transactions, APartsSentWritesGoWithTheNextStatementOrBeforeAnythingElseRunsUnderIt) {
    const auto send = [&](const QString& code) {
        std::vector<db::Row> rows{db::Row(ARTICLE, {{ARTICLE.Code, code}})};
        db.sendTogether(std::array<std::span<db::Row>, 1>{rows}, {});
    };
    db::Transaction batch(db);
    send("A"); // outside any part, with the next statement; and its statement is prepared by now
    EXPECT_EQ(codes(), "A");
    const qint64 before = db.controlCount();
    {
        const db::Savepoint takenBack(db);
        send("B");
    }
    {
        db::Savepoint kept(db);
        send("C");
        kept.commit();
    }
    if (testEngine() == tools::Engine::Postgres) {
        EXPECT_EQ(db.controlCount(), before);
    }
    {
        const db::Savepoint takenBack(db);
        send("D");
        EXPECT_EQ(codes(), "A C D");
    }
    EXPECT_GT(db.controlCount(), before);
    {
        db::Savepoint outer(db);
        send("E");
        {
            const db::Savepoint inner(db);
            send("F");
        }
        outer.commit();
    }
    {
        // An inner transaction left after its write dooms the part, and taking the part back ends that.
        const db::Savepoint takenBack(db);
        EXPECT_THROW(db.transact([&] {
            send("G");
            throw std::runtime_error("refused");
        }),
                     std::runtime_error);
    }
    {
        // Kept inside another part with nothing but a write under it, a part leaves the write to the part around it,
        // and that one to the transaction: neither savepoint goes, and the write goes with the commit.
        const qint64 controls = db.controlCount();
        const qint64 statements = db.statementCount();
        db::Savepoint outer(db);
        {
            db::Savepoint inner(db);
            send("H");
            inner.commit();
        }
        const bool server = testEngine() == tools::Engine::Postgres;
        if (server) {
            EXPECT_EQ(db.statementCount(), statements);
        }
        outer.commit();
        EXPECT_EQ(db.statementCount(), statements + (server ? 0 : 1));
        if (server) {
            EXPECT_EQ(db.controlCount(), controls);
        }
    }
    batch.commit();
    EXPECT_EQ(codes(), "A C E H");
}

// Each row fills about a page, so that the savepoint's journal holds some 24 MB, far past what SQLite keeps in memory
// by itself.
// A part that could not be kept, its connection lost, is taken back with the part around it.
TEST_F(Transactions, APartThatCouldNotBeKeptIsStillThereToGoBackTo) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection is lost between two statements";
    db::Database mine(scratch.source());
    const QString backend = mine.execSQL("SELECT pg_backend_pid()").rows.at(0).at(0).toString();
    EXPECT_THROW(
        {
            const db::Transaction transaction(mine);
            const db::Savepoint sale(mine);
            db::Savepoint part(mine);
            mine.insert(ARTICLE, {{ARTICLE.Code, "A"}});
            db.execSQL("SELECT pg_terminate_backend(" + backend + ")");
            part.commit();
        },
        db::Error);
    EXPECT_EQ(db.from(ARTICLE).count(), 0);
}

// A program that vanishes inside a transaction, its machine cut off with the connection open, holds its rows only for
// as long as the connection's idle-in-transaction limit (dbidleintransaction): the server ends it then, and whoever
// waits for those rows has them. Left to the server's defaults, it held them for hours.
TEST_F(Transactions, AConnectionLeftIdleInATransactionLetsGoOfItsRowsWithinItsLimit) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server keeps a connection that nobody speaks on";
    article("A");
    ChildProcess vanishing([&](const Channel& test) {
        db::Source source = scratch.source();
        source.idleInTransaction = 1s;
        db::Database mine(source);
        const db::Transaction transaction(mine);
        mine.update(mine.findForUpdate(ARTICLE, "A")->set(ARTICLE.Name, "held"));
        test.send("held");
        test.receive(); // silent, until it is killed
    });
    ASSERT_EQ(vanishing.receive(), "held");
    auto taken = std::async(std::launch::async, [&] {
        db::Database other(scratch.source());
        other.transact([&] { other.update(other.findForUpdate(ARTICLE, "A")->set(ARTICLE.Name, "taken")); });
    });
    EXPECT_EQ(taken.wait_for(15s), std::future_status::ready) << "still held";
    vanishing.kill();
    taken.wait();
    EXPECT_EQ(db.findOrBlank(ARTICLE, "A")[ARTICLE.Name], "taken");
}

/// Stands for the person who watches an answer that is slow to come: it counts the questions, and gives up at the
/// third.
struct Bystander final : db::SlowAnswers {
    bool keepWaiting(std::chrono::milliseconds /*unasked*/, std::chrono::milliseconds /*limit*/) override {
        return ++asked < 3;
    }
    void answered() override { ++told; }
    int asked = 0;
    int told = 0;
};

/// A connection of the test's own, on the server alone, introduced as `name`, that gives the server `limit` to answer
/// each call: the test stops the backend that serves it.
class StoppingServer : public Transactions {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Postgres)
            GTEST_SKIP() << "only a server hangs";
    }

    std::unique_ptr<db::Database> connects(const QString& name, std::chrono::milliseconds limit) {
        db::Source source = scratch.source();
        source.answerLimit = limit;
        auto connection = std::make_unique<db::Database>(source);
        connection->introduce(name);
        return connection;
    }
};

// A server that stops answering, as a stopped one whose kernel still acknowledges what it is sent, holds a call for no
// longer than the limit: the connection is given up as lost, and stays so; what its transaction wrote is never kept,
// and a new connection works once the server answers again. A watcher decides instead of the limit.
TEST_F(StoppingServer, AServerThatStopsAnsweringIsGivenUpAtTheLimitAndKeepsNothing) {
    const std::unique_ptr<db::Database> connection = connects("Prueba que espera", 200ms);
    db::Database& mine = *connection;
    std::optional<StoppedBackend> stopped;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(
        {
            const db::Transaction transaction(mine);
            mine.insert(ARTICLE, {{ARTICLE.Code, "A"}});
            stopped.emplace(db, "Prueba que espera");
            mine.insert(ARTICLE, {{ARTICLE.Code, "B"}});
        },
        db::ConnectionLost);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_THROW(std::ignore = mine.find(ARTICLE, "A"), db::ConnectionLost)
        << "a connection given up is not asked again";
    stopped.reset();
    mine.reconnect();
    mine.introduce("Prueba que espera otra vez");
    EXPECT_EQ(mine.from(ARTICLE).count(), 0);

    Bystander bystander;
    mine.watchAnswers(&bystander);
    {
        const StoppedBackend again(db, "Prueba que espera otra vez");
        EXPECT_THROW(std::ignore = mine.find(ARTICLE, "A"), db::ConnectionLost);
    }
    mine.watchAnswers(nullptr);
    EXPECT_EQ(bystander.asked, 3);
    EXPECT_EQ(bystander.told, 1);
}

// A commit that the server stopped answering may still be kept once it goes on: the new connection that finds out what
// became of it reads only after the lost one's process is gone, so that what it reads stands.
TEST_F(StoppingServer, WhatANewConnectionReadsAfterAnUnansweredCommitIsWhatStands) {
    const std::unique_ptr<db::Database> connection = connects("Prueba que confirma", 2s);
    db::Database& mine = *connection;
    const QString lost = mine.execSQL("SELECT pg_backend_pid()").rows.at(0).at(0).toString();
    std::optional<StoppedBackend> stopped;
    EXPECT_THROW(
        {
            db::Transaction transaction(mine);
            mine.insert(ARTICLE, {{ARTICLE.Code, "A"}});
            stopped.emplace(db, "Prueba que confirma");
            transaction.commit();
        },
        db::CommitUnanswered);
    auto goesOn = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(300ms);
        stopped->goesOn();
    });
    mine.reconnect();
    const int read = mine.from(ARTICLE).count();
    goesOn.wait();
    for (int look = 0; look < 250 && !db.execSQL("SELECT 1 FROM pg_stat_activity WHERE pid = " + lost).rows.empty();
         ++look)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(db.from(ARTICLE).count(), read);
}

// A lost connection's process is known by its number and by when it began. Its number, handed to another connection
// once it has ended, names that one with a later start: that one is neither ended nor waited for.
TEST_F(StoppingServer, OnlyTheLostConnectionsOwnProcessIsEndedAndNotOneThatTookItsNumber) {
    const std::unique_ptr<db::Driver> lost = db::openOdbc(scratch.source());
    const std::unique_ptr<db::Driver> later = db::openOdbc(scratch.source());
    const std::unique_ptr<db::Driver> reconnected = db::openOdbc(scratch.source());
    const db::ServerProcess process = lost->serverProcess().value();
    const db::ServerProcess numberTakenSince{later->serverProcess().value().id, process.startedMicroseconds};

    const auto started = std::chrono::steady_clock::now();
    reconnected->endServerProcess(numberTakenSince);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_NO_THROW(later->run("SELECT 1"));
    EXPECT_NO_THROW(lost->run("SELECT 1"));

    reconnected->endServerProcess(process);
    EXPECT_THROW(lost->run("SELECT 1"), db::ConnectionLost);
    EXPECT_NO_THROW(later->run("SELECT 1"));
}

/// Whether the connection's commit waits at this moment until the disk holds it, as the database itself says.
bool waitsForTheDisk(db::Database& db) {
    if (db.dialect() == db::Dialect::Sqlite)
        return db.execSQL("PRAGMA synchronous").rows.at(0).at(0).toString() == "2"; // FULL; NORMAL is 1
    return db.execSQL("SHOW synchronous_commit").rows.at(0).at(0).toString() == "on";
}

// Only the posting's batches commit without waiting for the disk: what one sets may never reach a till's or a form's
// transaction on the same connection, nor a write outside any.
TEST_F(Transactions, ARedoableTransactionAloneCommitsWithoutWaitingForTheDisk) {
    EXPECT_TRUE(waitsForTheDisk(db));
    {
        db::Transaction batch(db, db::Locks::GiveUp, db::Durability::Redoable);
        {
            // Its first statement, which on a server carries what the transaction sets, is a part taken back.
            const db::Savepoint sale(db);
            article("A");
        }
        EXPECT_FALSE(waitsForTheDisk(db));
        if (db.dialect() == db::Dialect::PostgreSql) {
            EXPECT_EQ(db.execSQL("SHOW lock_timeout").rows.at(0).at(0).toString(), "1s");
        }
        {
            db::Transaction inner(db); // which the outermost decides for
            EXPECT_FALSE(waitsForTheDisk(db));
            inner.commit();
        }
        article("B");
        batch.commit();
    }
    EXPECT_TRUE(waitsForTheDisk(db));
    db.transact([&] { EXPECT_TRUE(waitsForTheDisk(db)); });
    {
        const db::Transaction abandoned(db, db::Locks::GiveUp, db::Durability::Redoable);
        article("C");
        EXPECT_FALSE(waitsForTheDisk(db));
    }
    EXPECT_TRUE(waitsForTheDisk(db));
    db.transact([&] { EXPECT_TRUE(waitsForTheDisk(db)); });
    EXPECT_EQ(codes(), "B");
}

TEST_F(Transactions, ABulkUpdateInsideASavepointCommits) {
    constexpr int articles = 6000;
    db.transact([&] {
        for (int code = 0; code < articles; ++code)
            ASSERT_TRUE(
                db.insert(ARTICLE, {{ARTICLE.Code, QString::number(code)}, {ARTICLE.Leaflet, QString(4000, u'a')}}));
    });
    db::Transaction batch(db);
    db::Savepoint sale(db);
    EXPECT_EQ(db.from(ARTICLE).update({{ARTICLE.Leaflet, QString(4000, u'b')}}), articles);
    sale.commit();
    batch.commit();
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Leaflet == QString(4000, u'b')).count(), articles);
}

TEST_F(Transactions, ProcessesThatShareACounterLoseNoCount) {
    article("A");
    std::list<ChildProcess> tills;
    for (int till = 0; till < 4; ++till) {
        tills.emplace_back([&](const Channel&) {
            db::Database mine(scratch.source());
            for (int sale = 0; sale < 50; ++sale)
                mine.transact([&] { mine.update(mine.findForUpdate(ARTICLE, "A")->add(ARTICLE.Price, 1)); });
        });
    }
    for (ChildProcess& till : tills)
        EXPECT_TRUE(till.succeeded());
    EXPECT_EQ(priceOf("A"), 200);
}

TEST_F(Transactions, ALockIsWaitedForOrHandedBackAndNeverStopsARead) {
    article("A", "", 1);
    ChildProcess holder([&](const Channel& test) {
        db::Database mine(scratch.source());
        mine.transact([&] {
            mine.from(ARTICLE).update({{ARTICLE.Price, 10}});
            test.send("locked");
            test.receive();
        });
    });
    ASSERT_EQ(holder.receive(), "locked");
    ChildProcess patient([&](const Channel&) {
        db::Database mine(scratch.source());
        mine.transact([&] { mine.update(mine.findForUpdate(ARTICLE, "A")->add(ARTICLE.Price, 5)); });
    });

    EXPECT_EQ(priceOf("A"), 1);
    // Each keeps the patient one waiting for longer than one time-out. However the form's transaction starts, with the
    // read or with a part kept or taken back, it gives up.
    enum class Start { WithTheRead, WithAKeptPart, WithAPartTakenBack };
    for (const Start start : {Start::WithTheRead, Start::WithAKeptPart, Start::WithAPartTakenBack}) {
        EXPECT_THROW(
            {
                const db::Transaction form(db, db::Locks::GiveUp);
                if (start != Start::WithTheRead) {
                    db::Savepoint part(db);
                    if (start == Start::WithAKeptPart)
                        part.commit();
                }
                std::ignore = db.findForUpdate(ARTICLE, "A");
            },
            db::LockTimeout)
            << static_cast<int>(start);
    }
    holder.send("finish");
    EXPECT_TRUE(patient.succeeded());
    EXPECT_EQ(priceOf("A"), 15);
}

TEST_F(Transactions, TheLoserOfADeadlockStartsAgain) {
    SKIP_UNLESS_ON_SERVER();
    article("A");
    article("B");
    const auto crosswise = [](db::Database& mine, const Channel& other, const char* first, const char* second) {
        bool met = false;
        mine.transact([&] {
            mine.from(ARTICLE).key(first).update({{ARTICLE.Price, ARTICLE.Price + 1}});
            if (!std::exchange(met, true)) {
                other.send("I hold my first row");
                other.receive();
            }
            mine.from(ARTICLE).key(second).update({{ARTICLE.Price, ARTICLE.Price + 1}});
        });
    };
    ChildProcess child([&](const Channel& test) {
        db::Database mine(scratch.source());
        crosswise(mine, test, "B", "A");
    });
    crosswise(db, child, "A", "B");
    EXPECT_TRUE(child.succeeded());
    EXPECT_EQ(codes(ARTICLE.Price == 2), "A B");
}

TEST_F(Transactions, AReservationKeepsOutOnlyOtherReservationsAndDiesWithItsProcess) {
    article("A");
    ChildProcess form([&](const Channel& test) {
        db::Database mine(scratch.source());
        const auto held = mine.reserve(ARTICLE, {"A"});
        test.send(held ? "reserved" : "refused");
        test.receive();
    });
    ASSERT_EQ(form.receive(), "reserved");
    EXPECT_FALSE(db.reserve(ARTICLE, {"A  "}));
    EXPECT_TRUE(db.reserve(ARTICLE, {"B"}));
    EXPECT_EQ(db.from(ARTICLE).update({{ARTICLE.Price, 1}}), 1);

    form.kill();
    // A server takes a moment to notice that a connection is gone.
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(30);
    std::optional<db::Reservation> mine;
    while (!mine && QDateTime::currentDateTime() < deadline)
        mine = db.reserve(ARTICLE, {"A"});
    ASSERT_TRUE(mine);

    db::Database other(scratch.source());
    EXPECT_FALSE(db.reserve(ARTICLE, {"A"}));
    EXPECT_FALSE(other.reserve(ARTICLE, {"A"}));
    mine.reset();
    EXPECT_TRUE(other.reserve(ARTICLE, {"A"}));
}

TEST_F(Transactions, ALongLogIsCopiedBackIntoTheFileAfterItsCommit) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps its own log";
    // Far more than the log holds before it is copied back: the file itself can only grow by that copy.
    const QString leaflet(2000, u'x');
    db.transact([&] {
        for (int article = 0; article < 3000; ++article)
            db.insert(ARTICLE, {{ARTICLE.Code, QString::number(article)}, {ARTICLE.Leaflet, leaflet}});
    });
    const QFileInfo file(scratch.source().name);
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(30);
    while (QFileInfo(file.filePath()).size() < 6'000'000 && QDateTime::currentDateTime() < deadline)
        QThread::msleep(10);
    EXPECT_GE(QFileInfo(file.filePath()).size(), 6'000'000);
    EXPECT_EQ(db::Database(scratch.source()).from(ARTICLE).count(), 3000);
}

// The log's pages are written together: a commit of a few, one of megabytes, and a transaction taken back after it
// had written pages of its own, and then the writer is killed: what it committed must be in the files by then.
TEST_F(Transactions, WhatACommitWroteOutlivesTheProcessThatWroteIt) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps its own log";
    const QString leaflet(2000, u'x');
    ChildProcess till([&](const Channel& test) {
        db::Database mine(scratch.source());
        mine.insert(ARTICLE, {{ARTICLE.Code, "A"}});
        mine.transact([&] {
            for (int article = 0; article < 1500; ++article)
                mine.insert(ARTICLE, {{ARTICLE.Code, 'B' + QString::number(article)}, {ARTICLE.Leaflet, leaflet}});
        });
        {
            const db::Transaction takenBack(mine);
            for (int article = 0; article < 1500; ++article)
                mine.insert(ARTICLE, {{ARTICLE.Code, 'C' + QString::number(article)}, {ARTICLE.Leaflet, leaflet}});
        }
        mine.insert(ARTICLE, {{ARTICLE.Code, "D"}});
        // Not synced, but written to the log: only a power loss could take it back.
        {
            db::Transaction batch(mine, db::Locks::Wait, db::Durability::Redoable);
            mine.insert(ARTICLE, {{ARTICLE.Code, "E"}});
            batch.commit();
        }
        test.send("committed");
        test.receive();
    });
    ASSERT_EQ(till.receive(), "committed");
    EXPECT_EQ(db.from(ARTICLE).count(), 1503);
    till.kill();
    db::Database afterwards(scratch.source());
    EXPECT_EQ(afterwards.from(ARTICLE).count(), 1503);
    EXPECT_EQ(afterwards.from(ARTICLE).where(ARTICLE.Leaflet == leaflet).count(), 1500);
    EXPECT_TRUE(afterwards.find(ARTICLE, "D"));
    EXPECT_TRUE(afterwards.find(ARTICLE, "E"));
    EXPECT_EQ(afterwards.execSQL("PRAGMA integrity_check").rows.at(0).at(0).toString(), "ok");
}

/// Copies the whole log back into the file, through `copier`.
bool copiedBack(db::Database& copier) {
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(30);
    for (;;) {
        // Busy while the background checkpointer is at it; then each page of the log is in the file.
        const std::vector<Value> outcome = copier.execSQL("PRAGMA wal_checkpoint(PASSIVE)").rows.at(0);
        if (outcome.at(0).toString() == "0" && outcome.at(1) == outcome.at(2))
            return true;
        if (QDateTime::currentDateTime() > deadline)
            return false;
        QThread::msleep(10);
    }
}

// A connection whose cache holds the file's pages reads it as it now is once another has rewritten it and shrunk it.
TEST_F(Transactions, AFileThatAnotherConnectionRewroteAndShrankIsReadAsItNowIs) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server reads its own files";
    const QString leaflet(2000, u'x');
    constexpr int articles = 3000;
    db.transact([&] {
        for (int article = 0; article < articles; ++article)
            db.insert(ARTICLE, {{ARTICLE.Code, (article % 2 == 0 ? 'A' : 'B') + QString::number(article)},
                                {ARTICLE.Leaflet, leaflet}});
    });
    db::Database other(scratch.source());
    ASSERT_TRUE(copiedBack(other));
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Leaflet == leaflet).count(), articles);
    const qint64 before = QFileInfo(scratch.source().name).size();

    const QString shorter(1000, u'y');
    other.from(ARTICLE).where(ARTICLE.Code >= "B").remove();
    other.from(ARTICLE).update({{ARTICLE.Leaflet, shorter}});
    other.execSQL("VACUUM");
    ASSERT_TRUE(copiedBack(other));
    ASSERT_LT(QFileInfo(scratch.source().name).size(), before / 2);
    EXPECT_EQ(db.from(ARTICLE).where(ARTICLE.Leaflet == shorter).count(), articles / 2);
    EXPECT_EQ(db.from(ARTICLE).count(), articles / 2);
    EXPECT_EQ(db.execSQL("PRAGMA integrity_check").rows.at(0).at(0).toString(), "ok");
}

TEST_F(Transactions, AWriterThatWaitsForTheFileIsSeenByTheOneThatHoldsIt) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server has no one writer";
    db::Transaction holding(db);
    article("A");
    EXPECT_FALSE(db.keepsAWriterWaiting());

    std::atomic<bool> written = false;
    std::thread till([&] {
        db::Database other(scratch.source());
        other.insert(ARTICLE, {{ARTICLE.Code, "B"}});
        written = true;
    });
    EXPECT_TRUE(seesAWriterWaitSoon(db));
    EXPECT_FALSE(written);
    holding.commit();
    till.join();
    EXPECT_TRUE(written);
    EXPECT_FALSE(db.keepsAWriterWaiting());
    EXPECT_EQ(codes(), "A B");
}

// A program that starts while another holds the whole file, as one that recovers the log after a crash does, waits
// for it as every writer waits: seen by the holder, and without a word on the program's output.
TEST_F(Transactions, AConnectionThatOpensWhileAnotherHoldsTheWholeFileWaitsAsAWriterDoes) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server has no one file";
    const QtMessages qt;
    db.execSQL("PRAGMA locking_mode = EXCLUSIVE");
    auto holding = std::make_unique<db::Transaction>(db);
    article("A");
    holding->commit();

    std::atomic<bool> opened = false;
    std::thread starting([&] {
        const db::Database other(scratch.source());
        opened = true;
    });
    EXPECT_TRUE(seesAWriterWaitSoon(db));
    EXPECT_FALSE(opened);
    db.execSQL("PRAGMA locking_mode = NORMAL");
    EXPECT_EQ(codes(), "A"); // lets the file go
    starting.join();
    EXPECT_TRUE(opened);
    EXPECT_THAT(qt.said(), testing::IsEmpty());
}

// A till that sells flat out begins again as soon as it has committed, before the writer whom its commit woke can ask
// for the file, and so it would keep the daemon out for as long as it sells. A writer that has waited a tenth of a
// second has the next turn instead.
TEST_F(Transactions, AWriterThatHasWaitedLongGoesBeforeOneThatBeginsAgainAtOnce) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server has no one writer";
    std::atomic<int> turns = 0;
    int daemonsTurn = -1;
    auto holding = std::make_unique<db::Transaction>(db);
    article("T1");
    std::thread daemon([&] {
        db::Database other(scratch.source());
        db::Transaction transaction(other);
        other.insert(ARTICLE, {{ARTICLE.Code, "D"}});
        daemonsTurn = turns++;
        transaction.commit();
    });
    ASSERT_TRUE(seesAWriterWaitSoon(db));
    QThread::msleep(200);

    holding->commit();
    holding = std::make_unique<db::Transaction>(db);
    article("T2");
    const int tillsTurn = turns++;
    holding->commit();
    daemon.join();
    EXPECT_EQ(daemonsTurn, 0);
    EXPECT_EQ(tillsTurn, 1);
    EXPECT_EQ(codes(), "D T1 T2");
}

} // namespace
