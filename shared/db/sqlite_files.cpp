#include "shared/db/sqlite_files.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

// A commit writes each page that it changed to the write-ahead log as a frame, a header of 24 bytes and the page, with
// a system call for each: in a shop with a long history a batch of twenty sales changes some 365 pages, and its 730
// writes took 1.5 to 2 ms of the 23 that the batch took, against 0.5 ms for 164 in a new shop. Here the writes that
// follow each other in the log are gathered in memory and written together once the transaction's last frame is
// complete, 13 calls and 0.4 ms in the shop with history, and before anything else is done with the log: a read, a
// sync, its size, a truncation, a write elsewhere in it. A reader finds a frame through the log's index only after the
// commit that wrote it, and by then the frame is in the file; a write that fails reports its error to the commit, as
// SQLite's own would.
namespace db {
namespace {

constexpr const char* name = "tillor";

/// Bounds the memory held for a transaction that writes more than a commit's frames, such as a bulk update.
constexpr std::size_t gatheredAtMost = std::size_t{1} << 20;

/// The system's layer writes less than 128 KB at a time, and takes a larger write for a full disk.
constexpr std::size_t writtenAtOnce = 124 * 1024;

/// A frame's header: the page's number, then, for the last frame of a transaction, the database's size in pages after
/// it, which is 0 in every other frame.
constexpr int frameHeaderSize = 24;

sqlite3_vfs* systemFiles() {
    static sqlite3_vfs* const files = sqlite3_vfs_find(nullptr);
    return files;
}

struct Gathered {
    std::vector<char> bytes;
    sqlite3_int64 at = 0;
    /// Set by the header of a transaction's last frame: what follows is written at once, until the next transaction.
    bool writeThrough = false;
};

/// SQLite allocates the file object, of the size that the layer declares: the log's own object follows this one.
struct LogFile {
    sqlite3_file base;
    sqlite3_file* file;
    Gathered* gathered;
};

LogFile& logOf(sqlite3_file* file) {
    return *reinterpret_cast<LogFile*>(file);
}

int flush(LogFile& log) {
    Gathered& gathered = *log.gathered;
    int outcome = SQLITE_OK;
    for (std::size_t done = 0; done < gathered.bytes.size() && outcome == SQLITE_OK; done += writtenAtOnce) {
        const std::size_t amount = std::min(writtenAtOnce, gathered.bytes.size() - done);
        outcome = log.file->pMethods->xWrite(log.file, gathered.bytes.data() + done, static_cast<int>(amount),
                                             gathered.at + static_cast<sqlite3_int64>(done));
    }
    // Frames that could not be written are not written later either: SQLite writes them again, or takes them back.
    gathered.bytes.clear();
    return outcome;
}

bool endsTransaction(const void* header) {
    const auto* bytes = static_cast<const unsigned char*>(header);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile& log = logOf(file);
    Gathered& gathered = *log.gathered;
    if (amount == frameHeaderSize)
        gathered.writeThrough = endsTransaction(data);
    if (!gathered.bytes.empty() && offset != gathered.at + static_cast<sqlite3_int64>(gathered.bytes.size())) {
        if (const int outcome = flush(log); outcome != SQLITE_OK)
            return outcome;
    }
    if (gathered.bytes.empty())
        gathered.at = offset;
    try {
        const auto* bytes = static_cast<const char*>(data);
        gathered.bytes.insert(gathered.bytes.end(), bytes, bytes + amount);
    } catch (const std::bad_alloc&) {
        if (const int outcome = flush(log); outcome != SQLITE_OK)
            return outcome;
        return log.file->pMethods->xWrite(log.file, data, amount, offset);
    }
    // The header that ends a transaction comes before its page, so the page is the write that completes it.
    const bool completesTransaction = gathered.writeThrough && amount != frameHeaderSize;
    return completesTransaction || gathered.bytes.size() >= gatheredAtMost ? flush(log) : SQLITE_OK;
}

int close(sqlite3_file* file) {
    LogFile& log = logOf(file);
    const int flushed = flush(log);
    delete log.gathered;
    const int closed = log.file->pMethods->xClose(log.file);
    return flushed != SQLITE_OK ? flushed : closed;
}

/// Each of the log's other methods acts on the file as written so far.
template <auto method, class... Arguments>
int flushedFirst(sqlite3_file* file, Arguments... arguments) {
    LogFile& log = logOf(file);
    if (const int outcome = flush(log); outcome != SQLITE_OK)
        return outcome;
    return (log.file->pMethods->*method)(log.file, arguments...);
}

template <auto method, class... Arguments>
auto passedOn(sqlite3_file* file, Arguments... arguments) {
    sqlite3_file* own = logOf(file).file;
    return (own->pMethods->*method)(own, arguments...);
}

// The log is never mapped into memory nor holds the shared index, which belong to the database's own file: those
// methods are passed on for completeness.
const sqlite3_io_methods logMethods{
    .iVersion = 3,
    .xClose = close,
    .xRead = flushedFirst<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    .xWrite = write,
    .xTruncate = flushedFirst<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    .xSync = flushedFirst<&sqlite3_io_methods::xSync, int>,
    .xFileSize = flushedFirst<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    .xLock = passedOn<&sqlite3_io_methods::xLock, int>,
    .xUnlock = passedOn<&sqlite3_io_methods::xUnlock, int>,
    .xCheckReservedLock = passedOn<&sqlite3_io_methods::xCheckReservedLock, int*>,
    .xFileControl = flushedFirst<&sqlite3_io_methods::xFileControl, int, void*>,
    .xSectorSize = passedOn<&sqlite3_io_methods::xSectorSize>,
    .xDeviceCharacteristics = passedOn<&sqlite3_io_methods::xDeviceCharacteristics>,
    .xShmMap = passedOn<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
    .xShmLock = passedOn<&sqlite3_io_methods::xShmLock, int, int, int>,
    .xShmBarrier = passedOn<&sqlite3_io_methods::xShmBarrier>,
    .xShmUnmap = passedOn<&sqlite3_io_methods::xShmUnmap, int>,
    .xFetch = flushedFirst<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
    .xUnfetch = passedOn<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
};

constexpr int alignedUp(int size) {
    constexpr int alignment = alignof(std::max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}

int open(sqlite3_vfs*, sqlite3_filename path, sqlite3_file* file, int flags, int* flagsOut) {
    sqlite3_vfs* files = systemFiles();
    if ((flags & SQLITE_OPEN_WAL) == 0)
        return files->xOpen(files, path, file, flags, flagsOut);
    LogFile& log = logOf(file);
    log.base.pMethods = nullptr;
    log.file = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + alignedUp(sizeof(LogFile)));
    log.gathered = new (std::nothrow) Gathered;
    if (log.gathered == nullptr)
        return SQLITE_NOMEM;
    if (const int outcome = files->xOpen(files, path, log.file, flags, flagsOut); outcome != SQLITE_OK) {
        // A file that did not open has no methods, and SQLite closes it no further.
        if (log.file->pMethods != nullptr)
            log.file->pMethods->xClose(log.file);
        delete log.gathered;
        return outcome;
    }
    log.base.pMethods = &logMethods;
    return SQLITE_OK;
}

// Everything else is the system's, asked of its own layer.
template <auto method, class... Arguments>
auto bySystem(sqlite3_vfs*, Arguments... arguments) {
    sqlite3_vfs* files = systemFiles();
    return (files->*method)(files, arguments...);
}

sqlite3_vfs makeLayer() {
    sqlite3_vfs* files = systemFiles();
    return {
        .iVersion = 2,
        .szOsFile = std::max(files->szOsFile, alignedUp(sizeof(LogFile)) + files->szOsFile),
        .mxPathname = files->mxPathname,
        .pNext = nullptr,
        .zName = name,
        .pAppData = nullptr,
        .xOpen = open,
        .xDelete = bySystem<&sqlite3_vfs::xDelete, const char*, int>,
        .xAccess = bySystem<&sqlite3_vfs::xAccess, const char*, int, int*>,
        .xFullPathname = bySystem<&sqlite3_vfs::xFullPathname, const char*, int, char*>,
        .xDlOpen = bySystem<&sqlite3_vfs::xDlOpen, const char*>,
        .xDlError = bySystem<&sqlite3_vfs::xDlError, int, char*>,
        .xDlSym = bySystem<&sqlite3_vfs::xDlSym, void*, const char*>,
        .xDlClose = bySystem<&sqlite3_vfs::xDlClose, void*>,
        .xRandomness = bySystem<&sqlite3_vfs::xRandomness, int, char*>,
        .xSleep = bySystem<&sqlite3_vfs::xSleep, int>,
        .xCurrentTime = bySystem<&sqlite3_vfs::xCurrentTime, double*>,
        .xGetLastError = bySystem<&sqlite3_vfs::xGetLastError, int, char*>,
        .xCurrentTimeInt64 = bySystem<&sqlite3_vfs::xCurrentTimeInt64, sqlite3_int64*>,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
}

} // namespace

const char* sqliteFiles() {
    static sqlite3_vfs layer = makeLayer();
    static const int registered = sqlite3_vfs_register(&layer, 0);
    static_cast<void>(registered);
    return name;
}

} // namespace db
