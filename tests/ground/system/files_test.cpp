/*
 * Runs the os helpers against the real system and compares what they return with what is then on
 * disk, in a child's outcome or in the output of another program. The tests on the fixture work in
 * a temporary folder that each builds anew, so none depends on files that another left there. Some
 * tests change state of the whole process, such as a signal's handler or an environment variable,
 * and put it back before they end.
 */
#include "ground/system/files.hpp"

#include "ground/system/apart.hpp"
#include "ground/system/program.hpp"
#include "tests/support/fake_programs.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/printers.hpp"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace os;
using testing::ElementsAre;
using testing::Field;

namespace {

struct Files : testing::Test {
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Files, ACopyReplacesItsDestinationOnlyWhenItCan) {
    ASSERT_TRUE(writeWholeFile(path("a.txt"), "uno"));
    // Longer than "uno" on purpose: a copy that wrote over it without cutting it short would leave
    // the tail of this text behind.
    ASSERT_TRUE(writeWholeFile(path("b.txt"), "un texto más largo"));
    EXPECT_FALSE(writeWholeFile(path("no/such/folder.txt"), "uno"));

    EXPECT_TRUE(copyFile(path("a.txt"), path("b.txt")));
    EXPECT_FALSE(copyFile(path("missing.txt"), path("b.txt")));
    // Covers both copies at once: the first replaced the text, and the failed one neither emptied
    // nor removed its destination.
    EXPECT_EQ(readWholeFile(path("b.txt")), "uno");
}

TEST_F(Files, RenamingKeepsAnEarlierBackup) {
    writeWholeFile(path("clientes.dbf"), "vieja");
    EXPECT_TRUE(renameToBackup(path("clientes.dbf")));
    writeWholeFile(path("clientes.dbf"), "recién");
    EXPECT_FALSE(renameToBackup(path("clientes.dbf")));

    EXPECT_EQ(readWholeFile(path("clientes.bak")), "vieja");
    // The size tells which text the backup holds: "vieja" takes 5 bytes and "recién" more. The
    // pattern in capitals must also match clientes.bak.
    EXPECT_THAT(listFiles(path("*.BAK")), ElementsAre(Field(&DirectoryEntry::size, 5)));
}

// A lock is held on its name: deleting its file, or making another in its place, takes it from nobody, and the path
// of the same folder by a link names the same lock. A lock whose file cannot be made says why; one held by another
// says nothing, and is free once its holder lets it go.
TEST_F(Files, ALockIsHeldWhateverBecomesOfItsFile) {
    LockAttempt held = FileLock::take(path("conexion-CAJA1.lock"));
    ASSERT_TRUE(held.lock) << held.failure.toStdString();
    ASSERT_TRUE(QFile::remove(path("conexion-CAJA1.lock")));
    // A file made again under this name is a new inode, so a lock tied to the old inode alone
    // would be granted here.
    LockAttempt again = FileLock::take(path("conexion-CAJA1.lock"));
    EXPECT_FALSE(again.lock) << "the file was made again";
    EXPECT_EQ(again.failure, "");
    ASSERT_TRUE(QFile::link(folder.path(), path("enlace")));
    EXPECT_FALSE(FileLock::take(path("enlace/conexion-CAJA1.lock")).lock) << "the same folder by a link";
    EXPECT_TRUE(FileLock::take(path("conexion-CAJA2.lock")).lock);
    held.lock.reset();
    EXPECT_TRUE(FileLock::take(path("conexion-CAJA1.lock")).lock);

    ASSERT_TRUE(QDir(folder.path()).mkdir("conexion-CAJA3.lock"));
    const LockAttempt folderInItsPlace = FileLock::take(path("conexion-CAJA3.lock"));
    EXPECT_FALSE(folderInItsPlace.lock);
    EXPECT_EQ(folderInItsPlace.failure,
              "no se puede tomar " + path("conexion-CAJA3.lock") + ": hay una carpeta en su lugar");
    EXPECT_EQ(FileLock::take(path("falta/conexion-CAJA1.lock")).failure,
              "no se puede tomar " + path("falta/conexion-CAJA1.lock") + ": no existe");
}

// A write stopped between its passing file and the rename, by a kill, leaves that file behind: it is taken away, and
// one that a writer is still writing is not. A file deleted is gone at once, and deleting what is not there is done.
TEST_F(Files, WhatAStoppedWriteLeftBesideAFileIsTakenAway) {
    ASSERT_TRUE(writeWholeFile(path("venta.txt"), "TICKAA 1\n"));
    // A passing file is named after its target: a dot, the target's name, a dot and six
    // characters.
    QFile left(path(".venta.txt.nckFFV"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly) && left.write("TICKAA 2") > 0);
    left.close();
    QFile underWay(path(".venta.txt.Q7r2Lx"));
    ASSERT_TRUE(underWay.open(QIODevice::WriteOnly));
    // The flock is what marks a write as under way. It lasts while underWay stays open, so that
    // file must not be closed before the removal below.
    ASSERT_EQ(flock(underWay.handle(), LOCK_EX), 0);
    // Has the same ending as the file to be removed but belongs to another target, so matching by
    // the ending alone would wrongly take it.
    QFile other(path(".otra.txt.nckFFV"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    removeUnfinishedWrites(path("venta.txt"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".otra.txt.nckFFV", ".venta.txt.Q7r2Lx", "venta.txt"}));
    EXPECT_EQ(readWholeFile(path("venta.txt")), "TICKAA 1\n");

    EXPECT_TRUE(removeFile(path("venta.txt")));
    EXPECT_FALSE(QFile::exists(path("venta.txt")));
    EXPECT_TRUE(removeFile(path("venta.txt")));
}

TEST_F(Files, ALinkToNothingIsStillFound) {
    // QFile::exists follows links and would answer false for this one, so locate has to find the
    // link itself.
    ASSERT_TRUE(QFile::link(path("falta.xls"), path("informe.xls")));
    EXPECT_EQ(locate(path("informe.xls")), path("informe.xls"));
    // A name in another case is found too, and the answer is spelled as on disk.
    EXPECT_EQ(locate(path("INFORME.XLS")), path("informe.xls"));
    EXPECT_EQ(locate(path("falta.xls")), "");
}

TEST_F(Files, WorkRunApartCanAtWorstDieAndHoldsNothingPastItsLimits) {
    using End = Apart::End;
    using namespace std::chrono_literals;
    const Confinement limits{.memory = 256 * 1024 * 1024, .time = 1s, .largestOutput = 1000};
    const auto says = [](const QByteArray& text) {
        // The text is captured by value because the returned function outlives the call to says. A
        // short write makes the work return false.
        return [text](int output) { return write(output, text.constData(), text.size()) == text.size(); };
    };

    const Apart done = runApart(says("listo"), limits);
    EXPECT_EQ(done.end, End::Finished);
    EXPECT_EQ(done.output, "listo");
    EXPECT_EQ(runApart([](int) { return false; }, limits).end, End::Refused);
    EXPECT_EQ(runApart([](int) -> bool { std::abort(); }, limits).end, End::Broke);
    EXPECT_EQ(runApart(says(QByteArray(5000, 'x')), limits).end, End::TooLong);
    const Apart spinning = runApart(
        [](int) {
            // An atomic counter keeps the loop real, since a loop without side effects may be
            // assumed to end. It would stop by itself only after 2^64 turns, over 500 years at a
            // thousand million a second.
            std::atomic<quint64> turns = 0;
            while (turns.fetch_add(1) != ~quint64{0}) {
            }
            return true;
        },
        limits);
    EXPECT_EQ(spinning.end, End::OutOfTime);
    EXPECT_TRUE(spinning.output.isEmpty());
}

TEST_F(Files, WorkRunApartIsStoppedInTimeThoughSignalsKeepComing) {
    using namespace std::chrono_literals;
    // As Qt's handlers do, the handler has reads go on after it: only the wait for the child's output is cut short.
    struct sigaction ignored {};
    ignored.sa_handler = [](int) {};
    ignored.sa_flags = SA_RESTART;
    struct sigaction previous {};
    sigaction(SIGUSR1, &ignored, &previous);
    // Taken before the thread starts: inside it, pthread_self would name the interrupter, and the
    // signals would miss the thread that waits in runApart.
    const pthread_t caller = pthread_self();
    std::atomic<bool> waiting = true;
    std::thread interrupter([&] {
        // A signal comes about every 50 ms, far sooner than the limit, so a wait that began its
        // full time again after each interruption would last until the child ended by itself.
        while (waiting) {
            pthread_kill(caller, SIGUSR1);
            std::this_thread::sleep_for(50ms);
        }
    });

    const auto start = std::chrono::steady_clock::now();
    const Apart sleeper = runApart(
        [](int) {
            std::this_thread::sleep_for(8s); // waits, and uses no processor time
            return true;
        },
        {.time = 1s});
    const auto took = std::chrono::steady_clock::now() - start;
    // The order matters: the interrupter is stopped and joined before the old handler returns,
    // because a late SIGUSR1 under the default action would end the whole test program.
    waiting = false;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(sleeper.end, Apart::End::OutOfTime);
    // Five seconds lies between the two at which the wait should end and the eight that the child
    // sleeps, leaving room for a slow machine.
    EXPECT_LT(took, 5s) << "a wait of the wall's two seconds";
}

TEST_F(Files, AnExtensionIsAddedOnce) {
    // Spaces around the name are dropped before the extension is added. An extension already there
    // counts in any case and keeps its own spelling.
    EXPECT_EQ(withExtension(" /tmp/Ventas ", "xlsx"), "/tmp/Ventas.xlsx");
    EXPECT_EQ(withExtension("ventas.XLSX", "xlsx"), "ventas.XLSX");
}

TEST_F(Files, TemporaryFilesArePrivateAndLeaveEachOtherAlone) {
    const QString first = getTempFile("xml");
    const QString second = getTempFile("xml");

    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(".xml") && QFile::exists(first) && QFile::exists(second));
    // Without the execute bit on the folder, its group and other users cannot reach the files in
    // it, whatever the modes of the files themselves.
    EXPECT_FALSE(QFileInfo(getTempDir()).permissions().testAnyFlags(QFile::ExeGroup | QFile::ExeOther));

    cleanTempFiles();
    EXPECT_FALSE(QFile::exists(first));
}

TEST_F(Files, ACommandLineMeetsNoShell) {
    // A shell would expand $HOME even within the double quotes, and a split at the space would
    // create a file named "a". The single exact name listed below rules out both.
    EXPECT_TRUE(runCommandLine("touch \"" + path("a b;$HOME") + '"'));
    EXPECT_THAT(listFiles(path("*")), ElementsAre(Field(&DirectoryEntry::name, "a b;$HOME")));
    EXPECT_FALSE(runCommandLine("false"));
    EXPECT_FALSE(runCommandLine("no-such-program"));
}

TEST_F(Files, AFailedConversionDoesNotPassOffAnEarlierPdf) {
    const FakePrograms programs;
    writeWholeFile(path("Carta.RTF"), "carta");
    writeWholeFile(path("Carta.txt"), "carta");
    // Ties the test to the order of rtfToPdf's arguments: the sixth is the output folder and the
    // seventh the source. Copying the source makes the "PDF" readable as "carta".
    programs.install("soffice", R"(cp "$7" "$6/Carta.pdf")");
    EXPECT_EQ(readWholeFile(rtfToPdf(path("Carta.RTF"))), "carta");
    // The fake would copy this file just as well, so the empty answer comes from its extension.
    EXPECT_EQ(rtfToPdf(path("Carta.txt")), "");

    // Reports success but writes nothing, so neither the exit status nor a Carta.pdf from the
    // earlier conversion may count as a result.
    programs.install("soffice", "exit 0");
    EXPECT_EQ(rtfToPdf(path("Carta.RTF")), "");
}

TEST(Program, KnowsWhenItsExecutableChanged) {
    // The path carries this process's number because date runs as another process, where
    // /proc/self would lead to date's own executable.
    const QString executable = QString("/proc/%1/exe").arg(getpid());
    EXPECT_EQ(executableDate(), judge("date", {"-r", executable, "+%d/%m/%y %T"}).output.trimmed());
}

TEST(Program, WithoutRegionalSettingsAmountsAreWrittenAsInUruguay) {
    // The environment belongs to the whole process, so without this guard later tests would run
    // under the region "no_SUCH".
    const auto restore = qScopeGuard([usual = qgetenv("LC_ALL")] { qputenv("LC_ALL", usual); });
    for (const char* region : {"C", "no_SUCH"}) {
        qputenv("LC_ALL", region);
        // The decimal mark comes first, so ",." means that a thousand and a half is written
        // 1.000,5.
        EXPECT_EQ(regionalSettings().decimal + regionalSettings().thousands, ",.") << region;
    }
}
