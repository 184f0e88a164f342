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

#include <array>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <set>

// What the shop's SQLite file holds whatever stops the program, and what the shop reads from a file that is damaged. A
// till and the daemon write the same file through the shop's own connections, the till each commit synced, the daemon
// its batches unsynced; their work here meets every kind of write that SQLite makes to the log: a spilled page written
// again, a frame's header written again, a transaction taken back after its spill, the checkpoints, a truncation and a
// restart of the log. It is stopped at each write in turn, killed or with the power cut there, and then every commit
// that had returned must be there; and so they must be when the first read after the stop, which copies the log into
// the file as it closes, is stopped at each write of its own. A file that is damaged or cut short is an error as the
// shop reads it, never a row that the file does not hold nor the end of the program.
namespace {

/// A connection of the shop's, as a till and the daemon open theirs, through SQLite's own layer with the power cut's
/// beneath it. Its cache holds ten pages, so that a transaction of a few hundred rows spills its pages into the log
/// before its commit, as a large batch of the daemon's does in a cache of a shop's size.
std::unique_ptr<db::Database> shopConnection(const QString& file) {
    auto connection = std::make_unique<db::Database>(
        db::Source{.name = file, .files = {.beneath = power_cut::layerName}}, db::Database::Opening::CreateFile);
    connection->execSQL("PRAGMA cache_size = 10");
    return connection;
}

/// Rows of 300 bytes: two hundred of them spill a cache of ten pages of 4 KB.
QString rows(int from, int count) {
    return QString("WITH RECURSIVE n(k) AS (SELECT %1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                   "INSERT INTO t SELECT k, printf('%0300d', k) FROM n;")
        .arg(from)
        .arg(from + count - 1);
}

/// The day of a till (synced) and the daemon (not), which tells `returned` each commit as it returns, and calls
/// `atTheEnd`, if given, before they close.
void work(const QString& file, const std::function<void(int mark, bool synced)>& returned,
          const std::function<void()>& atTheEnd = {}) {
    const std::unique_ptr<db::Database> till = shopConnection(file);
    const std::unique_ptr<db::Database> daemon = shopConnection(file);
    int mark = 0;
    const auto commits = [&](db::Database& connection, bool synced, const QString& statements) {
        db::Transaction transaction(connection, db::Locks::Wait,
                                    synced ? db::Durability::Durable : db::Durability::Redoable);
        connection.execSQL(statements + QString(" INSERT INTO done VALUES (%1)").arg(++mark));
        transaction.commit();
        returned(mark, synced);
    };
    commits(*till, true,
            "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT); CREATE TABLE done (mark INTEGER PRIMARY KEY);");
    // Spilled, then some of the spilled pages changed again: their frames and every header are written again.
    commits(*daemon, false, rows(1, 200) + " UPDATE t SET v = upper(v) || 'x' WHERE k <= 60;");
    commits(*till, true, rows(1000, 1));
    {
        const db::Transaction takenBack(*daemon, db::Locks::Wait, db::Durability::Redoable);
        daemon->execSQL(rows(2000, 200) + " UPDATE t SET v = 'y' WHERE k <= 60");
    }
    commits(*till, true, rows(3000, 2));
    daemon->execSQL("SELECT count(*) FROM t");
    commits(*daemon, false, rows(4000, 3));
    till->execSQL("PRAGMA wal_checkpoint(PASSIVE)");
    // What was copied back into the file is read from it: a read outside a write transaction.
    const auto reads = [](db::Database& connection) { connection.execSQL("SELECT sum(length(v)) FROM t"); };
    reads(*daemon);
    commits(*till, true, rows(5000, 1));
    commits(*daemon, false, rows(6000, 200) + " UPDATE t SET v = 'z' WHERE k BETWEEN 1000 AND 1005;");
    till->execSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    reads(*daemon);
    commits(*till, true, rows(7000, 1));
    commits(*daemon, false, rows(8000, 2));
    till->execSQL("PRAGMA wal_checkpoint(RESTART)");
    reads(*till);
    commits(*till, true, rows(9000, 1)); // the log begins again
    commits(*daemon, false, rows(10000, 200) + " UPDATE t SET v = 'w' WHERE k <= 3;");
    reads(*till);
    if (atTheEnd)
        atTheEnd();
}

/// What the file holds once every program is gone, read as the shop reads it.
struct Found {
    QString integrity;
    std::set<int> marks;
};

Found readBack(const QString& file) {
    Found found;
    try {
        db::Database shop(db::Source{.name = file, .files = {.beneath = power_cut::layerName}});
        found.integrity = shop.execSQL("PRAGMA integrity_check").rows.at(0).at(0).text();
        for (const std::vector<Value>& row : shop.execSQL("SELECT mark FROM done").rows)
            found.marks.insert(static_cast<int>(row.at(0).number().toInt64()));
    } catch (const db::Error& error) {
        found.integrity = error.text();
    }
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

/// Whether the file that a stop left is whole and holds every commit that the stop must leave of those that returned
/// before it, as the test's verdict says.
bool keepsWhatReturned(const Found& found, const std::vector<std::pair<int, bool>>& returned, power_cut::Stop how) {
    EXPECT_EQ(found.integrity, "ok");
    const std::set<int> mustLast = lasting(returned, how);
    EXPECT_TRUE(std::includes(found.marks.begin(), found.marks.end(), mustLast.begin(), mustLast.end()))
        << "lost commits that had returned: found " << testing::PrintToString(found.marks) << " of "
        << testing::PrintToString(mustLast);
    return !testing::Test::HasFailure();
}

const char* nameOf(power_cut::Stop how) {
    return how == power_cut::Stop::Kill ? "killed" : "cut";
}

class SqliteFile : public testing::Test {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Sqlite)
            GTEST_SKIP() << "a server keeps its own files";
        ASSERT_TRUE(folder.isValid());
        power_cut::install(folder.path(), false);
    }

    /// What a process of its own did before it stopped.
    struct Stopped {
        std::int64_t writes = 0;
        std::int64_t pagesRead = 0; ///< of the file itself, into the cache
    };

    /// Runs `job` in a process of its own, stopped at that write, or killed after its last when `at` is 0; what the
    /// job sends is handed to `heard`. After a cut the disk is left as the last syncs left it.
    Stopped runStopped(std::int64_t at, power_cut::Stop how, const std::function<void(const Channel&)>& job,
                       const std::function<void(const QString&)>& heard = {}) {
        ChildProcess stopping([&](const Channel& test) {
            power_cut::stopAtWrite(at, how);
            const std::int64_t writesBefore = power_cut::writes();
            const std::int64_t readBefore = power_cut::pagesRead();
            try {
                job(test);
            } catch (const std::exception&) {
                // The writes are refused from the cut on: the machine is off.
            }
            test.send(QString("writes %1 %2")
                          .arg(power_cut::writes() - writesBefore)
                          .arg(power_cut::pagesRead() - readBefore));
            raise(SIGKILL); // whatever the layer still holds in memory goes with the process
        });
        Stopped stopped;
        for (QString line = stopping.receive(); !line.isEmpty(); line = stopping.receive()) {
            const QStringList words = line.split(' ');
            if (words[0] == "writes")
                stopped = {words[1].toLongLong(), words[2].toLongLong()};
            else if (heard)
                heard(line);
        }
        stopping.kill();
        if (how == power_cut::Stop::Cut)
            power_cut::restoreWhatWasSynced(folder.path());
        return stopped;
    }

    /// The day, stopped so; each commit that returned is added to `returned`. With `atTheEnd`, which may kill it
    /// before its connections close.
    Stopped dayStopped(std::int64_t at, power_cut::Stop how, std::vector<std::pair<int, bool>>& returned,
                       const std::function<void()>& atTheEnd = {}) {
        return runStopped(
            at, how,
            [&](const Channel& test) {
                work(
                    file(), [&](int mark, bool synced) { test.send(QString("%1 %2").arg(mark).arg(synced)); },
                    atTheEnd);
            },
            [&](const QString& line) { returned.emplace_back(line.section(' ', 0, 0).toInt(), line.endsWith('1')); });
    }

    /// The first read after a stop, stopped so.
    Stopped readBackStopped(std::int64_t at, power_cut::Stop how) {
        return runStopped(at, how, [&](const Channel&) { readBack(file()); });
    }

    [[nodiscard]] QString file() const { return folder.filePath("shop.db"); }

    /// Every file of the folder: the shop's, those that SQLite keeps beside it and the power cut's journals.
    [[nodiscard]] std::map<QString, QByteArray> filesNow() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile each(folder.filePath(name));
            if (each.open(QIODevice::ReadOnly))
                files[name] = each.readAll();
        }
        return files;
    }

    void putBack(const std::map<QString, QByteArray>& files) const {
        removeTheFile();
        for (const auto& [name, bytes] : files) {
            QFile each(folder.filePath(name));
            ASSERT_TRUE(each.open(QIODevice::WriteOnly) && each.write(bytes) == bytes.size());
        }
    }

    void removeTheFile() const {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
    }

    QTemporaryDir folder{QDir::temp().filePath("layer-XXXXXX")};
};

TEST_F(SqliteFile, EveryCommitThatReturnedOutlivesAKillOrACutAtAnyWriteAfterIt) {
    std::vector<std::pair<int, bool>> whole;
    const auto [writes, pagesRead] = dayStopped(0, power_cut::Stop::Kill, whole);
    ASSERT_EQ(whole.size(), 11U);
    ASSERT_GT(writes, 100);
    ASSERT_GT(pagesRead, 0) << "the day never read a page of the file itself";
    {
        SCOPED_TRACE("killed after its last write");
        const Found found = readBack(file());
        EXPECT_EQ(found.integrity, "ok");
        EXPECT_EQ(found.marks, lasting(whole, power_cut::Stop::Kill));
    }
    for (const power_cut::Stop how : {power_cut::Stop::Kill, power_cut::Stop::Cut}) {
        for (std::int64_t at = 1; at <= writes; ++at) {
            SCOPED_TRACE(QString("%1 at write %2 of %3").arg(nameOf(how)).arg(at).arg(writes).toStdString());
            removeTheFile();
            std::vector<std::pair<int, bool>> returned;
            dayStopped(at, how, returned);
            const Found found = readBack(file());
            if (returned.empty())
                continue; // stopped before its first commit returned, which may leave no table at all
            if (!keepsWhatReturned(found, returned, how))
                return;
        }
    }
}

// The day killed after its last write, before its connections close, leaves the log that they had not copied into the
// file; the first read after it copies the log in as it closes, and is stopped at each of those writes, killed or with
// the power cut there: the next read still finds every commit that the stops leave.
TEST_F(SqliteFile, TheFirstReadAfterAStopLosesNothingWhereverItIsStopped) {
    std::vector<std::pair<int, bool>> whole;
    dayStopped(0, power_cut::Stop::Kill, whole, [] { raise(SIGKILL); });
    ASSERT_EQ(whole.size(), 11U);
    const std::map<QString, QByteArray> killed = filesNow();
    const auto [writes, pagesRead] = readBackStopped(0, power_cut::Stop::Kill);
    ASSERT_GT(writes, 10) << "the read copied no log into the file";
    ASSERT_GT(pagesRead, 0) << "the read never read a page of the file itself";
    for (const power_cut::Stop how : {power_cut::Stop::Kill, power_cut::Stop::Cut}) {
        for (std::int64_t at = 1; at <= writes; ++at) {
            SCOPED_TRACE(QString("read %1 at write %2 of %3").arg(nameOf(how)).arg(at).arg(writes).toStdString());
            putBack(killed);
            readBackStopped(at, how);
            if (!keepsWhatReturned(readBack(file()), whole, how))
                return;
        }
    }
}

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
    EXPECT_THAT(reader.receive().toStdString(), testing::HasSubstr("database disk image is malformed"));
    EXPECT_TRUE(reader.succeeded()) << "the reader ended by a signal";
}

/// The shop's file as the shop leaves it once closed, its log copied in: 12,000 rows of (key, value), 4 KB pages.
/// Gives the pages of the table's leaves, in the file's order.
std::vector<qint64> writeRows(const QString& file) {
    db::Database shop(db::Source{.name = file}, db::Database::Opening::CreateFile);
    shop.execSQL("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT); "
                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 12000) "
                 "INSERT INTO t SELECT k, printf('value %05d', k) FROM n");
    std::vector<qint64> leaves;
    for (const std::vector<Value>& row :
         shop.execSQL("SELECT pageno FROM dbstat WHERE name = 't' AND pagetype = 'leaf' ORDER BY pageno").rows)
        leaves.push_back(row.at(0).number().toInt64());
    return leaves;
}

constexpr qint64 leafPageSize = 4096;

void writeAt(const QString& file, qint64 offset, const QByteArray& bytes) {
    QFile opened(file);
    ASSERT_TRUE(opened.open(QIODevice::ReadWrite) && opened.seek(offset) && opened.write(bytes) == bytes.size());
}

/// A leaf's first cell said to begin at `cell` within its page. Past the leaf's header of 8 bytes, the cells' offsets.
void pointFirstCellAt(const QString& file, qint64 page, int cell) {
    const std::array<char, 2> offset{static_cast<char>(cell >> 8), static_cast<char>(cell & 0xff)};
    writeAt(file, (page - 1) * leafPageSize + 8, QByteArray(offset.data(), offset.size()));
}

/// What the shop reads of the whole table, in a process of its own: the rows, or the error that it shows.
QString readThroughTheShop(const QString& file, bool& endedBySignal) {
    ChildProcess reader([&](const Channel& test) {
        try {
            db::Database shop(db::Source{.name = file});
            test.send(QString("read %1 rows").arg(shop.execSQL("SELECT k, v FROM t").rows.size()));
        } catch (const db::Error& error) {
            test.send(error.text());
        }
    });
    const QString said = reader.receive();
    endedBySignal = !reader.succeeded();
    return said;
}

// A cell that points past its page, in a leaf amid the file or in the file's last page where it runs into the last
// bytes, and a last page cut short, which SQLite would read as zeros: each read the whole table as 12,000 rows, one of
// them made up, or ended the reader by a signal.
TEST_F(SqliteFile, ADamagedOrShortenedFileIsMalformedAsTheShopReadsIt) {
    const struct {
        const char* damage;
        std::function<void(const QString& file, const std::vector<qint64>& leaves)> make;
    } cases[] = {
        {"a cell past its page amid the file",
         [](const QString& file, const std::vector<qint64>& leaves) {
             pointFirstCellAt(file, leaves.at(leaves.size() / 2), 0xffff);
         }},
        {"a cell into the last page's last bytes",
         [](const QString& file, const std::vector<qint64>& leaves) {
             ASSERT_EQ(leaves.back() * leafPageSize, QFileInfo(file).size())
                 << "the last page is the table's last leaf";
             pointFirstCellAt(file, leaves.back(), leafPageSize - 8);
             writeAt(file, leaves.back() * leafPageSize - 8, QByteArray(8, '\xff'));
         }},
        {"the last page cut short",
         [](const QString& file, const std::vector<qint64>&) {
             ASSERT_TRUE(QFile::resize(file, QFileInfo(file).size() - 2048));
         }},
    };
    for (const auto& [damage, make] : cases) {
        SCOPED_TRACE(damage);
        removeTheFile();
        const std::vector<qint64> leaves = writeRows(file());
        ASSERT_GT(leaves.size(), 20U);
        make(file(), leaves);
        // Whatever lies around the damage, every time.
        for (int run = 0; run < 3; ++run) {
            bool endedBySignal = false;
            EXPECT_THAT(readThroughTheShop(file(), endedBySignal).toStdString(),
                        testing::HasSubstr("database disk image is malformed"));
            EXPECT_FALSE(endedBySignal);
        }
    }
}

// As a technician's copy over a live file cuts it short before it writes it again: the reader that holds its read
// open meets pages that are no longer there.
TEST_F(SqliteFile, AFileCutShortWhileTheShopReadsItIsAnErrorNotASignal) {
    writeRows(file());
    const qint64 size = QFileInfo(file()).size();
    ChildProcess reader([&](const Channel& test) {
        db::Database shop(db::Source{.name = file()});
        try {
            const db::Transaction reading(shop);
            shop.execSQL("SELECT v FROM t WHERE k = 1");
            test.send("reading");
            test.receive();
            test.send(QString("read %1 rows").arg(shop.execSQL("SELECT k, v FROM t").rows.size()));
        } catch (const db::Error& error) {
            test.send(error.text());
        }
    });
    ASSERT_EQ(reader.receive(), "reading");
    ASSERT_TRUE(QFile::resize(file(), size / 4));
    reader.send("cut");
    EXPECT_THAT(reader.receive().toStdString(), testing::HasSubstr("database disk image is malformed"));
    EXPECT_TRUE(reader.succeeded()) << "the reader ended by a signal";
}

} // namespace
