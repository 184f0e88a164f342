#include "ground/db/database.hpp"
#include "ground/db/error.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/database_test.hpp"
#include "tools/power_cut/power_cut.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <set>

// What the shop's SQLite file holds whatever stops the program: a commit that has returned is on the disk. A till and
// the daemon write the same file, the till each commit synced, the daemon its batches unsynced, and read it through
// SQLite's map of it, as the program's connections do; their work here meets every kind of write that SQLite makes to
// the log: a spilled page written again, a frame's header written again, a transaction taken back after its spill, the
// checkpoints, a truncation and a restart of the log. It is stopped at each write in turn, killed or with the power
// cut there, and then every commit that had returned must be there. And a file that is damaged is an error, as the
// program reads it, not the end of the program.
namespace {

/// One of the two connections, opened through SQLite's own layer with the power cut's beneath it, and reading the file
/// through a map of its first GiB, as the program's connections do.
class Connection {
public:
    Connection(const QString& file, bool synced) {
        const QByteArray path = QFile::encodeName(file);
        if (sqlite3_open_v2(path.constData(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            power_cut::layerName) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle_));
        run("PRAGMA mmap_size = 1073741824");
        run("PRAGMA page_size = 1024");
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA wal_autocheckpoint = 0");
        run("PRAGMA cache_size = 10"); // so that a large transaction spills its pages into the log before its commit
        run(synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        run("PRAGMA busy_timeout = 10000");
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(handle_); }

    void run(const QString& statements) const {
        if (sqlite3_exec(handle_, statements.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle_));
    }

private:
    sqlite3* handle_ = nullptr;
};

/// Rows enough to spill a cache of ten pages of 1 KB several times over.
QString rows(int from, int count) {
    return QString("WITH RECURSIVE n(k) AS (SELECT %1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                   "INSERT INTO t SELECT k, printf('%0300d', k) FROM n;")
        .arg(from)
        .arg(from + count - 1);
}

/// The day of a till (synced) and the daemon (not), which tells `returned` each commit as it returns.
void work(const QString& file, const std::function<void(int mark, bool synced)>& returned) {
    Connection till(file, true);
    Connection daemon(file, false);
    int mark = 0;
    const auto commits = [&](const Connection& connection, bool synced, const QString& statements) {
        connection.run("BEGIN; " + statements + QString(" INSERT INTO done VALUES (%1); COMMIT").arg(++mark));
        returned(mark, synced);
    };
    commits(till, true,
            "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT); CREATE TABLE done (mark INTEGER PRIMARY KEY);");
    // Spilled, then some of the spilled pages changed again: their frames and every header are written again.
    commits(daemon, false, rows(1, 60) + " UPDATE t SET v = upper(v) || 'x' WHERE k <= 20;");
    commits(till, true, rows(1000, 1));
    daemon.run("BEGIN; " + rows(2000, 60) + " UPDATE t SET v = 'y' WHERE k <= 20; ROLLBACK");
    commits(till, true, rows(3000, 2));
    daemon.run("SELECT count(*) FROM t");
    commits(daemon, false, rows(4000, 3));
    till.run("PRAGMA wal_checkpoint(PASSIVE)");
    // What is copied back into the file is read from the map: a read outside a write transaction.
    const auto reads = [](const Connection& connection) { connection.run("SELECT sum(length(v)) FROM t"); };
    reads(daemon);
    commits(till, true, rows(5000, 1));
    commits(daemon, false, rows(6000, 60) + " UPDATE t SET v = 'z' WHERE k BETWEEN 1000 AND 1005;");
    till.run("PRAGMA wal_checkpoint(TRUNCATE)");
    reads(daemon);
    commits(till, true, rows(7000, 1));
    commits(daemon, false, rows(8000, 2));
    till.run("PRAGMA wal_checkpoint(RESTART)");
    reads(till);
    commits(till, true, rows(9000, 1)); // the log begins again
    commits(daemon, false, rows(10000, 60) + " UPDATE t SET v = 'w' WHERE k <= 3;");
    reads(till);
}

/// What the file holds once every program is gone, read with no layer of the test's.
struct Found {
    QString integrity;
    std::set<int> marks;
};

Found readBack(const QString& file) {
    sqlite3* handle = nullptr;
    Found found;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const auto each = [](void* into, int, char** values, char**) {
            static_cast<QStringList*>(into)->append(QString::fromUtf8(values[0] ? values[0] : ""));
            return 0;
        };
        QStringList integrity;
        QStringList marks;
        sqlite3_exec(handle, "PRAGMA integrity_check", each, &integrity, nullptr);
        const bool read = sqlite3_exec(handle, "SELECT mark FROM done", each, &marks, nullptr) == SQLITE_OK;
        found.integrity = integrity.join(' ') + (read ? "" : QString("; ") + sqlite3_errmsg(handle));
        for (const QString& mark : marks)
            found.marks.insert(mark.toInt());
    }
    sqlite3_close_v2(handle);
    return found;
}

/// The commits that a stop must leave, of those that returned before it: after a kill, each; after a cut, each synced
/// one and every one before it, which its sync took to the disk.
std::set<int> lasting(const std::vector<std::pair<int, bool>>& returned, power_cut::Stop how) {
    std::set<int> marks;
    for (const auto& [mark, synced] : returned) {
        if (how == power_cut::Stop::Kill || synced) {
            for (const auto& [before, _] : returned)
                if (before <= mark)
                    marks.insert(before);
        }
    }
    return marks;
}

class SqliteFile : public testing::Test {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Sqlite)
            GTEST_SKIP() << "a server keeps its own files";
        ASSERT_TRUE(folder.isValid());
        power_cut::install(folder.path(), false);
    }

    /// What a day in a process of its own did before it stopped.
    struct Stopped {
        std::int64_t writes = 0;
        std::int64_t pagesMapped = 0; ///< read from the map
    };

    /// Runs the day in a process of its own, stopped at that write, or killed after its last when `at` is 0.
    Stopped runStopped(std::int64_t at, power_cut::Stop how, std::vector<std::pair<int, bool>>& returned) {
        ChildProcess day([&](const Channel& test) {
            power_cut::stopAtWrite(at, how);
            const std::int64_t mappedBefore = power_cut::pagesMapped();
            try {
                work(file(), [&](int mark, bool synced) { test.send(QString("%1 %2").arg(mark).arg(synced)); });
            } catch (const std::exception&) {
                // The writes are refused from the cut on: the machine is off.
            }
            test.send(QString("writes %1 %2").arg(power_cut::writes()).arg(power_cut::pagesMapped() - mappedBefore));
            raise(SIGKILL); // whatever the layer still holds in memory goes with the process
        });
        Stopped stopped;
        for (QString line = day.receive(); !line.isEmpty(); line = day.receive()) {
            const QStringList words = line.split(' ');
            if (words[0] == "writes")
                stopped = {words[1].toLongLong(), words[2].toLongLong()};
            else
                returned.emplace_back(words[0].toInt(), words[1] == "1");
        }
        day.kill();
        if (how == power_cut::Stop::Cut)
            power_cut::restoreWhatWasSynced(folder.path());
        return stopped;
    }

    [[nodiscard]] QString file() const { return folder.filePath("shop.db"); }

    void removeTheFile() const {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
    }

    QTemporaryDir folder{QDir::temp().filePath("layer-XXXXXX")};
};

/// A file of two pages of 4 KB, so that it ends where a page of the system's memory ends, whose last page, the table's
/// root, is damaged: an interior page whose one cell begins three bytes before the page's end, so that its child's
/// four-byte number goes one byte past it. Whatever that byte is, the number is past the file's two pages.
void damageTheLastPage(const QString& file) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "PRAGMA page_size = 4096; CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(handle);
    constexpr std::streamoff pageSize = 4096;
    ASSERT_EQ(QFileInfo(file).size(), 2 * pageSize);
    // Interior, no free block, one cell, its content and the cell at 0x0ffd, the right child page 3, then the cell's
    // pointer.
    constexpr unsigned char interiorRoot[] = {0x05, 0, 0, 0, 1, 0x0f, 0xfd, 0, 0, 0, 0, 3, 0x0f, 0xfd};
    constexpr unsigned char childNumber[] = {0xff, 0xff, 0xff};
    std::fstream bytes(QFile::encodeName(file).toStdString(), std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(pageSize);
    bytes.write(reinterpret_cast<const char*>(interiorRoot), sizeof interiorRoot);
    bytes.seekp(2 * pageSize - static_cast<std::streamoff>(sizeof childNumber));
    bytes.write(reinterpret_cast<const char*>(childNumber), sizeof childNumber);
    ASSERT_TRUE(bytes.good());
}

TEST_F(SqliteFile, ADamagedLastPageIsAnErrorAsTheShopReadsIt) {
    damageTheLastPage(file());
    ChildProcess reader([&](const Channel& test) {
        db::Database database(db::Source{.name = file()});
        try {
            database.execSQL("SELECT v FROM t");
            test.send("read without an error");
        } catch (const db::Error& error) {
            test.send(error.text());
        }
    });
    EXPECT_EQ(reader.receive(), "database disk image is malformed");
    EXPECT_TRUE(reader.succeeded()) << "the reader ended by a signal";
}

TEST_F(SqliteFile, EveryCommitThatReturnedOutlivesAKillOrACutAtAnyWriteAfterIt) {
    std::vector<std::pair<int, bool>> whole;
    const auto [writes, pagesMapped] = runStopped(0, power_cut::Stop::Kill, whole);
    ASSERT_EQ(whole.size(), 11U);
    ASSERT_GT(writes, 100);
    ASSERT_GT(pagesMapped, 0) << "the day never read the file through its map";
    {
        SCOPED_TRACE("killed after its last write");
        const Found found = readBack(file());
        EXPECT_EQ(found.integrity, "ok");
        EXPECT_EQ(found.marks, lasting(whole, power_cut::Stop::Kill));
    }
    for (const power_cut::Stop how : {power_cut::Stop::Kill, power_cut::Stop::Cut}) {
        for (std::int64_t at = 1; at <= writes; ++at) {
            SCOPED_TRACE(QString("%1 at write %2 of %3")
                             .arg(how == power_cut::Stop::Kill ? "killed" : "cut")
                             .arg(at)
                             .arg(writes)
                             .toStdString());
            removeTheFile();
            std::vector<std::pair<int, bool>> returned;
            runStopped(at, how, returned);
            const Found found = readBack(file());
            if (returned.empty())
                continue; // stopped before its first commit returned, which may leave no table at all
            EXPECT_EQ(found.integrity, "ok");
            const std::set<int> mustLast = lasting(returned, how);
            EXPECT_TRUE(std::includes(found.marks.begin(), found.marks.end(), mustLast.begin(), mustLast.end()))
                << "lost commits that had returned: found " << testing::PrintToString(found.marks) << " of "
                << testing::PrintToString(mustLast);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
