#pragma once
#include <QByteArray>

#include <sqlite3.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// For the SQLite driver alone.
namespace db::sqlite {

/// Copies the write-ahead log back into the database file on a thread of its own, on a connection of its own.
///
/// Left to itself, SQLite does that in the commit that finds the log long enough, and whoever makes that commit waits
/// for pages spread over the whole file to be written and synced: a cashier's scan or confirmation, or a batch of the
/// daemon's that a till is waiting for, would take several times as long as its neighbours. A checkpoint here never
/// takes a writer's lock, so a commit goes on while it runs; one that cannot copy everything, because a reader still
/// needs old pages, leaves the rest for the next.
class Checkpointer {
public:
    /// SQLite's own threshold: a log of about 4 MB.
    static constexpr int pagesBeforeCheckpoint = 1000;

    /// Through the layer `files`, null for the system's own.
    Checkpointer(QByteArray path, const char* files) : path_(std::move(path)), files_(files) {}
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    ~Checkpointer() {
        if (!thread_.joinable())
            return;
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    /// Takes over from SQLite's own checkpoints on the connection.
    void watch(sqlite3* connection) { sqlite3_wal_hook(connection, &Checkpointer::committed, this); }

private:
    static int committed(void* self, sqlite3* connection, const char* database, int pagesInLog) {
        // Without a connection of its own the log is copied by the commit, as SQLite does when left alone.
        if (pagesInLog >= pagesBeforeCheckpoint && !static_cast<Checkpointer*>(self)->request())
            sqlite3_wal_checkpoint(connection, database);
        return SQLITE_OK;
    }

    bool request() {
        {
            const std::scoped_lock lock(mutex_);
            if (failed_)
                return false;
            requested_ = true;
            // Most connections, those of tests and short tasks among them, never write that much.
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
        return true;
    }

    void run() {
        sqlite3* opened = nullptr;
        const int outcome =
            sqlite3_open_v2(path_.constData(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, files_);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> connection(opened, sqlite3_close_v2);
        if (outcome != SQLITE_OK) {
            const std::scoped_lock lock(mutex_);
            failed_ = true;
            return;
        }
        sqlite3_db_config(opened, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
        // Without a map, as the driver's connections read the file, so that nothing grows it but the pages written.
        sqlite3_exec(opened, "PRAGMA synchronous = FULL; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return requested_ || stopping_; });
            if (stopping_)
                return;
            requested_ = false;
            lock.unlock();
            // A checkpoint that fails, for a full disk or a lock, leaves the log as it was, for the next one.
            sqlite3_wal_checkpoint_v2(opened, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    QByteArray path_;
    const char* files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};

} // namespace db::sqlite
