#include "tools/power_cut/power_cut.hpp"

#include "tests/support/child_process.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <stdexcept>

namespace {

void run(sqlite3* connection, const char* statements) {
    if (sqlite3_exec(connection, statements, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection));
}

// SQLite's own layer grows a file that it maps to the size that a checkpoint hints at, by an ftruncate() of its own,
// before it copies the log's pages in: no write or truncation that SQLite asks of the layer above passes through it. A
// power cut before the file is synced takes the growth back with the pages, and so leaves the file as it was.
TEST(FileGrowth, AGrowthThatNoSyncFollowedIsTakenBackByACut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    power_cut::install(folder.path(), false);
    const QString file = folder.filePath("grown.db");
    ChildProcess writer([&](const Channel& test) {
        sqlite3* connection = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        power_cut::layerName);
        run(connection, "PRAGMA mmap_size = 1073741824; PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                        "CREATE TABLE t (v TEXT); "
                        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1000) "
                        "INSERT INTO t SELECT printf('%0300d', k) FROM n; "
                        "SELECT count(*) FROM t");
        const qint64 before = QFileInfo(file).size();
        // Copied without a sync, so that a cut takes back all that the checkpoint did.
        run(connection, "PRAGMA synchronous = OFF; PRAGMA wal_checkpoint(PASSIVE)");
        test.send(QString("%1 %2").arg(before).arg(QFileInfo(file).size()));
        raise(SIGKILL);
    });
    const QStringList sizes = writer.receive().split(' ');
    ASSERT_EQ(sizes.size(), 2);
    const qint64 before = sizes[0].toLongLong();
    const qint64 after = sizes[1].toLongLong();
    constexpr qint64 pageSize = 4096;
    ASSERT_GT(after, before + 50 * pageSize) << "the checkpoint copied nothing into the file";
    writer.kill();
    power_cut::restoreWhatWasSynced(folder.path());
    EXPECT_EQ(QFileInfo(file).size(), before);
}

} // namespace
