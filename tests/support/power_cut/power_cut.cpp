/*
 * Stands between SQLite and the system's file layer and keeps, for each watched file, the bytes
 * that writes and truncations replaced since its last sync. SQLite opens a file through open(),
 * which settles whether it is watched; write() and truncate() then record undos, and a sync that
 * succeeds drops them. From the chosen sync on, writes, truncations, syncs and deletions of
 * watched files fail, and once the connections are closed restoreWhatWasSynced() plays the undos
 * backwards onto the files. All of it shares one State, reached through a global pointer and
 * guarded by its mutex.
 */
#include "tests/support/power_cut/power_cut.hpp"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// What one write or truncation replaced: putting `bytes` back at `offset` and cutting the file to `sizeBefore` undoes
/// it, and undoing a file's changes from the last to the first gives the file as it was synced.
struct Undo {
    std::int64_t offset;
    std::string bytes;
    std::int64_t sizeBefore;
    std::int64_t order; ///< among every file's writes
};

struct Write {
    std::string path;
    std::int64_t offset;
    std::string bytes;
    std::int64_t order;
};

/// SQLite allocates the file object at the size that the layer declares: the system's own follows ours.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const std::string* path; ///< of a watched file, else null
};

// Rounds up to the strictest alignment, so that the system's file object can start there: with an
// alignment of 16, 24 gives (24 + 15) / 16 * 16 = 32.
constexpr int alignedUp(int size) {
    constexpr int alignment = alignof(std::max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}
constexpr int ownSize = alignedUp(static_cast<int>(sizeof(File)));

File& fileOf(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}

} // namespace

struct PowerCut::State {
    std::mutex mutex;
    sqlite3_vfs* beneath = nullptr;
    sqlite3_vfs vfs{};
    std::string folder; ///< with a closing slash; empty watches nothing
    std::map<std::string, std::vector<Undo>> unsynced;
    std::optional<Write> lastWrite;
    std::int64_t order = 0;
    std::int64_t syncs = 0;
    // The value of `syncs` at which to cut; 0 is never met, as the count is raised before it is
    // compared.
    std::int64_t cutAt = 0;
    bool cut = false;

    // Gives the map's own key, which stays put while entries are added but dies when the map is
    // cleared, so files must be closed before watch() or restoreWhatWasSynced(). The closing slash
    // keeps a folder /a/b from matching /a/bc/file.
    const std::string* watched(const char* path) {
        if (path == nullptr || folder.empty() || std::string_view(path).substr(0, folder.size()) != folder)
            return nullptr;
        return &unsynced.try_emplace(path).first->first;
    }

    /// What the file holds in that span, up to its end.
    static std::string bytesAt(sqlite3_file* real, std::int64_t offset, std::int64_t amount, std::int64_t size) {
        // A write of 50 bytes at offset 80 of a 100-byte file replaces min(100, 130) - 80 = 20
        // bytes; one that starts past the end replaces none.
        const std::int64_t available = std::max<std::int64_t>(0, std::min(size, offset + amount) - offset);
        std::string bytes(static_cast<std::size_t>(available), '\0');
        if (available > 0)
            real->pMethods->xRead(real, bytes.data(), static_cast<int>(available), offset);
        return bytes;
    }

    static std::int64_t sizeOf(sqlite3_file* real) {
        sqlite3_int64 size = 0;
        real->pMethods->xFileSize(real, &size);
        return size;
    }
};

namespace {

// The layer's functions are plain ones that SQLite calls, so they find the State here; it is set
// before the layer is registered.
PowerCut::State* state = nullptr;

int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File& own = fileOf(file);
    if (own.path == nullptr)
        return own.real->pMethods->xWrite(own.real, data, amount, offset);
    const std::scoped_lock lock(state->mutex);
    if (state->cut)
        return SQLITE_IOERR_WRITE;
    const std::int64_t size = PowerCut::State::sizeOf(own.real);
    const std::int64_t order = ++state->order;
    // The old bytes and size must be read before the real write below replaces them; the lock
    // holds over both, so that the undos stay in the order of the writes.
    state->unsynced[*own.path].push_back(
        {offset, PowerCut::State::bytesAt(own.real, offset, amount, size), size, order});
    state->lastWrite = Write{*own.path, offset, std::string(static_cast<const char*>(data), amount), order};
    return own.real->pMethods->xWrite(own.real, data, amount, offset);
}

int truncate(sqlite3_file* file, sqlite3_int64 size) {
    File& own = fileOf(file);
    if (own.path == nullptr)
        return own.real->pMethods->xTruncate(own.real, size);
    const std::scoped_lock lock(state->mutex);
    if (state->cut)
        return SQLITE_IOERR_TRUNCATE;
    const std::int64_t before = PowerCut::State::sizeOf(own.real);
    // A truncation keeps the tail that it cuts off; `lastWrite` is left alone, so only a write is
    // ever torn.
    if (size < before)
        state->unsynced[*own.path].push_back(
            {size, PowerCut::State::bytesAt(own.real, size, before - size, before), before, ++state->order});
    return own.real->pMethods->xTruncate(own.real, size);
}

int sync(sqlite3_file* file, int flags) {
    File& own = fileOf(file);
    if (own.path == nullptr)
        return own.real->pMethods->xSync(own.real, flags);
    const std::scoped_lock lock(state->mutex);
    if (state->cut)
        return SQLITE_IOERR_FSYNC;
    // The cutting sync never reaches the system and leaves the undos, so the writes since the sync
    // before it are taken back.
    if (++state->syncs == state->cutAt) {
        state->cut = true;
        return SQLITE_IOERR_FSYNC;
    }
    const int outcome = own.real->pMethods->xSync(own.real, flags);
    if (outcome == SQLITE_OK)
        state->unsynced[*own.path].clear();
    return outcome;
}

int close(sqlite3_file* file) {
    File& own = fileOf(file);
    return own.real->pMethods != nullptr ? own.real->pMethods->xClose(own.real) : SQLITE_OK;
}

template <auto method, class... Arguments>
auto passedOn(sqlite3_file* file, Arguments... arguments) {
    sqlite3_file* real = fileOf(file).real;
    return (real->pMethods->*method)(real, arguments...);
}

// Version 3 tells SQLite that the shared-memory and the fetch methods are there too; with version
// 1 it would use neither.
constexpr sqlite3_io_methods methods{
    .iVersion = 3,
    .xClose = close,
    .xRead = passedOn<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    .xWrite = write,
    .xTruncate = truncate,
    .xSync = sync,
    .xFileSize = passedOn<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    .xLock = passedOn<&sqlite3_io_methods::xLock, int>,
    .xUnlock = passedOn<&sqlite3_io_methods::xUnlock, int>,
    .xCheckReservedLock = passedOn<&sqlite3_io_methods::xCheckReservedLock, int*>,
    .xFileControl = passedOn<&sqlite3_io_methods::xFileControl, int, void*>,
    .xSectorSize = passedOn<&sqlite3_io_methods::xSectorSize>,
    .xDeviceCharacteristics = passedOn<&sqlite3_io_methods::xDeviceCharacteristics>,
    .xShmMap = passedOn<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
    .xShmLock = passedOn<&sqlite3_io_methods::xShmLock, int, int, int>,
    .xShmBarrier = passedOn<&sqlite3_io_methods::xShmBarrier>,
    .xShmUnmap = passedOn<&sqlite3_io_methods::xShmUnmap, int>,
    .xFetch = passedOn<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
    .xUnfetch = passedOn<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
};

int open(sqlite3_vfs*, sqlite3_filename path, sqlite3_file* file, int flags, int* flagsOut) {
    File& own = fileOf(file);
    // SQLite calls xClose after a failed open when this is set, so it stays null until the
    // system's open has succeeded.
    own.base.pMethods = nullptr;
    own.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ownSize);
    own.real->pMethods = nullptr;
    {
        const std::scoped_lock lock(state->mutex);
        // Settled once per open: a file opened before its folder is watched goes unrecorded until
        // it is opened again.
        own.path = state->watched(path);
    }
    const int outcome = state->beneath->xOpen(state->beneath, path, own.real, flags, flagsOut);
    if (outcome != SQLITE_OK) {
        // The system's layer may set its methods even when it fails, and SQLite, seeing none on
        // ours, would not close it.
        if (own.real->pMethods != nullptr)
            own.real->pMethods->xClose(own.real);
        return outcome;
    }
    own.base.pMethods = &methods;
    return SQLITE_OK;
}

int remove(sqlite3_vfs*, const char* path, int syncDirectory) {
    {
        const std::scoped_lock lock(state->mutex);
        if (state->watched(path) != nullptr) {
            if (state->cut)
                return SQLITE_IOERR_DELETE;
            // A file removed stays removed: SQLite removes the log only once the database holds all of it.
            state->unsynced[path].clear();
        }
    }
    return state->beneath->xDelete(state->beneath, path, syncDirectory);
}

template <auto method, class... Arguments>
auto bySystem(sqlite3_vfs*, Arguments... arguments) {
    return (state->beneath->*method)(state->beneath, arguments...);
}

/// Puts the bytes at that place of the file, by the system's own calls: no connection is open any more.
void writeAt(int descriptor, std::int64_t offset, const std::string& bytes) {
    if (!bytes.empty() && pwrite(descriptor, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("a file of the power cut cannot be written");
}

} // namespace

PowerCut::PowerCut() : state_(new State) {
    state = state_;
    state_->beneath = sqlite3_vfs_find(nullptr);
    state_->vfs = {
        .iVersion = 2,
        .szOsFile = ownSize + state_->beneath->szOsFile,
        .mxPathname = state_->beneath->mxPathname,
        .pNext = nullptr,
        .zName = name,
        .pAppData = nullptr,
        .xOpen = open,
        .xDelete = remove,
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
    // 0 keeps the system's layer the default, so only a connection that names this one goes
    // through it.
    sqlite3_vfs_register(&state_->vfs, 0);
}

PowerCut::~PowerCut() {
    // SQLite holds a pointer into the State, so the layer is unregistered before the State goes.
    sqlite3_vfs_unregister(&state_->vfs);
    delete state_;
}

PowerCut& PowerCut::layer() {
    static PowerCut layer;
    return layer;
}

void PowerCut::watch(const QString& folder) {
    const std::scoped_lock lock(state_->mutex);
    state_->folder = QFile::encodeName(QDir(folder).absolutePath() + '/').toStdString();
    state_->unsynced.clear();
    state_->lastWrite.reset();
    // The count starts anew and a cut already chosen is dropped, so cutAtSync() comes after
    // watch().
    state_->syncs = 0;
    state_->cutAt = 0;
    state_->cut = false;
}

void PowerCut::cutAtSync(std::int64_t count) {
    const std::scoped_lock lock(state_->mutex);
    // With 5 syncs so far, a count of 2 gives 7: the next sync passes and the one after it cuts.
    state_->cutAt = count > 0 ? state_->syncs + count : 0;
}

std::int64_t PowerCut::syncs() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->syncs;
}

bool PowerCut::hasCut() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->cut;
}

void PowerCut::restoreWhatWasSynced(bool tearLastWrite) {
    const std::scoped_lock lock(state_->mutex);
    std::optional<Write> torn;
    for (auto& [path, undos] : state_->unsynced) {
        if (undos.empty())
            continue;
        const int descriptor = ::open(path.c_str(), O_RDWR);
        if (descriptor < 0)
            continue; // removed since, which is for good
        // When a span was written twice, the later undo holds the first write's bytes and the
        // earlier one the synced bytes, which must land last.
        for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) {
            writeAt(descriptor, undo->offset, undo->bytes);
            // Cutting after the bytes are back drops what a write added past the old end.
            if (ftruncate(descriptor, undo->sizeBefore) != 0)
                throw std::runtime_error("a file of the power cut cannot be cut back");
        }
        // The last write is torn only if no sync covered it: write 7, synced, followed by a
        // truncation numbered 8 leaves undos that start at 8, so nothing is torn.
        if (tearLastWrite && state_->lastWrite && state_->lastWrite->path == path &&
            state_->lastWrite->order >= undos.front().order) {
            const Write& last = *state_->lastWrite;
            writeAt(descriptor, last.offset, last.bytes.substr(0, last.bytes.size() / 2));
        }
        ::close(descriptor);
    }
    // The shared index lives in memory once the machine is off, and the first connection after the cut rebuilds it.
    for (const QString& index : QDir(QFile::decodeName(state_->folder.c_str())).entryList({"*-shm"}, QDir::Files))
        QFile::remove(QFile::decodeName(state_->folder.c_str()) + index);
    // With no folder, nothing opened from here on is recorded or refused; syncs() still gives its
    // count, but hasCut() turns false.
    state_->folder.clear();
    state_->unsynced.clear();
    state_->lastWrite.reset();
    state_->cut = false;
    state_->cutAt = 0;
}
