#include "pos/till/server_process.hpp"

#include "ground/db/database.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/shop/till_test.hpp"

#include <QDir>
#include <QFile>

#include <csignal>
#include <future>
#include <unistd.h>

namespace pos {
namespace {

using namespace std::chrono_literals;
class ServerProcesses : public TillTest {
protected:
    /// A till started at a workstation, in a process of its own: its connection, and the claim that its start took.
    struct Started {
        Started(ServerProcesses& test, const QString& workstation)
            : db(test.scratch.source()), context{db,           test.clock,  test.settings, test.person,
                                                 test.printer, test.random, workstation},
              claim(endLeftServerProcess(context)) {}

        db::Database db;
        Context context;
        std::optional<os::FileLock> claim;
    };
    /// A till started at a workstation that holds its branch's number range in a transaction, as one that is drawing
    /// a number.
    struct HoldingTheRange : Started {
        HoldingTheRange(ServerProcesses& test, const QString& workstation)
            : Started(test, workstation), transaction(db) {
            std::ignore = db.from(VTIPSUC).forUpdate().all();
        }

        db::Transaction transaction;
    };
};

// A till whose machine stopped dead inside a transaction leaves its server's process holding the branch's number
// range. Started again, the till ends that process of its own, and the range is free at once; a process of another
// till, or its own current one, it leaves alone.
TEST_F(ServerProcesses, ATillThatStartsAgainEndsTheProcessThatItLeft) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server keeps a process for each connection";
    ChildProcess left([&](const Channel& test) {
        HoldingTheRange started(*this, "CAJA1");
        started.claim.reset(); // the machine's own locks go with it, while the server still keeps its connection
        test.send(QString::number(::getpid()));
        test.receive(); // stopped, until it is killed
    });
    ChildProcess another([&](const Channel& test) {
        Started started(*this, "CAJA2");
        test.send("started");
        test.receive();
        test.send(QString::number(started.db.execSQL("SELECT 1").rows.size()));
    });
    ::kill(left.receive().toInt(), SIGSTOP); // as a machine that stopped dead: the connection stays open
    ASSERT_EQ(another.receive(), "started");

    till.processClaim = endLeftServerProcess(till); // the till at CAJA1 starts again
    EXPECT_TRUE(till.processClaim);
    auto drawn = std::async(std::launch::async, [&] {
        db::Database other(scratch.source());
        other.transact([&] { std::ignore = other.from(VTIPSUC).forUpdate().all(); });
    });
    EXPECT_EQ(drawn.wait_for(10s), std::future_status::ready) << "the range is still held";
    left.kill();
    drawn.wait();
    another.send("go");
    EXPECT_EQ(another.receive(), "1") << "another till's connection stands";
    till.processClaim.reset();
    till.processClaim = endLeftServerProcess(till);
    EXPECT_EQ(db.execSQL("SELECT 1").rows.size(), 1U) << "its own connection stands";
}

// A second till started with the same settings while the first one sells, in the middle of a transaction, knows the
// process named in their file to be alive, and leaves it alone: the first one's next statement is answered. So it
// does when a technician has deleted the file of the lock as stale, or another has been made in its place.
TEST_F(ServerProcesses, ASecondTillOfTheSameWorkstationLeavesTheLiveOnesProcessAlone) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server keeps a process for each connection";
    const QString lockFile = QDir(settings.verbatim("statefolder")).filePath("conexion-CAJA1.lock");
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"as it is", [] {}},
        {"its lock's file deleted", [&] { ASSERT_TRUE(QFile::remove(lockFile)); }},
        {"another file in its place",
         [&] {
             ASSERT_TRUE(QFile::remove(lockFile));
             QFile made(lockFile);
             ASSERT_TRUE(made.open(QIODevice::WriteOnly));
         }},
    };
    for (const auto& [happened, happens] : cases) {
        SCOPED_TRACE(happened);
        ChildProcess first([&](const Channel& test) {
            HoldingTheRange started(*this, "CAJA1");
            test.send(started.claim ? "claimed" : "unclaimed");
            test.receive();
            try {
                test.send(QString::number(started.db.execSQL("SELECT 1").rows.size()));
            } catch (const db::Error& error) {
                test.send(error.text());
            }
        });
        ASSERT_EQ(first.receive(), "claimed");
        happens();
        EXPECT_FALSE(endLeftServerProcess(till)) << "the second one started at CAJA1 claims nothing";
        first.send("go");
        EXPECT_EQ(first.receive(), "1") << "the first one's connection stands";
        EXPECT_TRUE(person.shown.isEmpty());
    }
}

// Where the lock's file should be there is a folder: the till cannot take the lock, says so, and ends no process.
TEST_F(ServerProcesses, ALockThatCannotBeTakenIsSaid) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server keeps a process for each connection";
    ASSERT_TRUE(QDir(settings.verbatim("statefolder")).mkdir("conexion-CAJA1.lock"));
    EXPECT_FALSE(endLeftServerProcess(till));
    ASSERT_EQ(person.shown.size(), 1U);
    EXPECT_TRUE(person.shown[0].contains("conexion-CAJA1.lock: hay una carpeta en su lugar"))
        << person.shown[0].toStdString();
}

} // namespace
} // namespace pos
