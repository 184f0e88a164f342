#include "tools/power_cut/power_cut.hpp"

#include "tools/power_cut/stacked_layer.hpp"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Each watched file has a journal beside it, named after it with "-unsynced", of one record for each write and
// truncation since the file's last sync: where, the file's size before, what it replaced and what it wrote. A record is
// appended, and then the write made, under an exclusive lock of the journal that every process takes, and a sync
// empties the journal under the same lock. A process that dies in between leaves a record for a write that it did not
// make, and putting back what the file held there changes nothing.
namespace power_cut {
namespace {

constexpr const char* journalSuffix = "-unsynced";
/// Beside the watched files, while the disk is full or failing: a name that no database takes.
constexpr const char* diskFullMarker = "disk-is-full";
constexpr const char* diskFailingMarker = "disk-is-failing";

struct Record {
    std::int64_t order = 0; ///< the machine's monotonic clock, in nanoseconds: the same in every process
    std::int64_t offset = 0;
    std::int64_t sizeBefore = 0;
    std::string replaced;
    std::string written;
};

std::int64_t now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

void append(int journal, const Record& record) {
    std::string bytes;
    const auto put = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const std::int64_t replaced = std::ssize(record.replaced);
    const std::int64_t written = std::ssize(record.written);
    for (const std::int64_t* number : {&record.order, &record.offset, &record.sizeBefore, &replaced, &written})
        put(number, sizeof *number);
    bytes += record.replaced;
    bytes += record.written;
    if (::write(journal, bytes.data(), bytes.size()) != std::ssize(bytes))
        throw std::runtime_error("a power cut's journal cannot be written");
}

/// Every whole record; one that a process was killed writing is left out.
std::vector<Record> recordsOf(const QString& journal) {
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<Record> records;
    std::int64_t at = 0;
    const auto take = [&](std::int64_t size) -> std::optional<std::string> {
        if (at + size > bytes.size())
            return std::nullopt;
        std::string part(bytes.constData() + at, static_cast<std::size_t>(size));
        at += size;
        return part;
    };
    for (;;) {
        std::int64_t numbers[5];
        const std::optional<std::string> header = take(sizeof numbers);
        if (!header)
            return records;
        std::memcpy(numbers, header->data(), sizeof numbers);
        const std::optional<std::string> replaced = take(numbers[3]);
        const std::optional<std::string> written = replaced ? take(numbers[4]) : std::nullopt;
        if (!written)
            return records;
        records.push_back({numbers[0], numbers[1], numbers[2], *replaced, *written});
    }
}

/// SQLite allocates the file object at the size that the layer declares: the file of the layer beneath follows ours.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
    bool database; ///< a database's own file, not its log or a journal
    int journal;   ///< of a watched file whose writes are recorded, else -1
};

constexpr int alignedUp(int size) {
    constexpr int alignment = alignof(std::max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}
constexpr int ownSize = alignedUp(static_cast<int>(sizeof(File)));

File& fileOf(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}

struct State {
    std::mutex mutex;
    sqlite3_vfs* beneath = nullptr;
    sqlite3_vfs layer{};
    std::string folder; ///< absolute, with a closing slash
    std::int64_t syncs = 0;
    std::int64_t cutAt = 0;
    std::int64_t writes = 0;
    std::int64_t stopAt = 0;
    Stop stop = Stop::Cut;
    bool cut = false;
    bool records = true;
    std::atomic<std::int64_t> pagesRead = 0;

    [[nodiscard]] bool watches(const char* path) const {
        return path != nullptr && !folder.empty() && std::string_view(path).substr(0, folder.size()) == folder;
    }
};

State& state() {
    static State state;
    return state;
}

/// Holds the journal's lock, which keeps every other process's writes and syncs of the file out meanwhile.
class JournalLock {
public:
    explicit JournalLock(int journal) : journal_(journal) { flock(journal_, LOCK_EX); }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;
    ~JournalLock() { flock(journal_, LOCK_UN); }

private:
    int journal_;
};

bool hasCutNow() {
    const std::scoped_lock lock(state().mutex);
    return state().cut;
}

/// Counts a write or truncation, and tells whether it is refused: the power is off, or this one cuts it.
bool refusesWrite() {
    const std::scoped_lock lock(state().mutex);
    if (state().cut)
        return true;
    if (++state().writes != state().stopAt)
        return false;
    if (state().stop == Stop::Kill)
        raise(SIGKILL);
    state().cut = true;
    return true;
}

/// What the disk answers a write or a sync instead of taking it, when it is full or failing: the markers are looked for
/// at each one, so that another process may fill the disk and free it again.
std::optional<int> diskRefusal(int failing) {
    const std::string& folder = state().folder;
    if (folder.empty())
        return std::nullopt;
    if (::access((folder + diskFullMarker).c_str(), F_OK) == 0)
        return SQLITE_FULL;
    if (::access((folder + diskFailingMarker).c_str(), F_OK) == 0)
        return failing;
    return std::nullopt;
}

std::int64_t sizeOf(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    return size;
}

/// What the file holds in that span, up to its end.
std::string bytesAt(sqlite3_file* real, std::int64_t offset, std::int64_t amount, std::int64_t size) {
    const std::int64_t available = std::max<std::int64_t>(0, std::min(size, offset + amount) - offset);
    std::string bytes(static_cast<std::size_t>(available), '\0');
    if (available > 0)
        real->pMethods->xRead(real, bytes.data(), static_cast<int>(available), offset);
    return bytes;
}

int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File& own = fileOf(file);
    if (!own.watched)
        return own.real->pMethods->xWrite(own.real, data, amount, offset);
    if (const std::optional<int> refusal = diskRefusal(SQLITE_IOERR_WRITE))
        return *refusal;
    if (own.journal < 0)
        return own.real->pMethods->xWrite(own.real, data, amount, offset);
    if (refusesWrite())
        return SQLITE_IOERR_WRITE;
    const JournalLock lock(own.journal);
    const std::int64_t size = sizeOf(own.real);
    append(own.journal, {now(), offset, size, bytesAt(own.real, offset, amount, size),
                         std::string(static_cast<const char*>(data), static_cast<std::size_t>(amount))});
    return own.real->pMethods->xWrite(own.real, data, amount, offset);
}

/// A truncation may also grow the file, as SQLite's own layer does to a whole chunk when it is given one: the size
/// before is recorded either way, and what a shortening takes away.
int truncate(sqlite3_file* file, sqlite3_int64 size) {
    File& own = fileOf(file);
    if (own.journal < 0)
        return own.real->pMethods->xTruncate(own.real, size);
    if (refusesWrite())
        return SQLITE_IOERR_TRUNCATE;
    const JournalLock lock(own.journal);
    const std::int64_t before = sizeOf(own.real);
    append(own.journal, {now(), size, before, bytesAt(own.real, size, before - size, before), {}});
    return own.real->pMethods->xTruncate(own.real, size);
}

/// A hint of the size that the file is about to reach may have the layer beneath grow it there and then, with a call of
/// its own that passes through no write or truncation of this layer's: SQLite's own layer does so, by an ftruncate(),
/// for a file that it maps or that it grows by chunks. A hint past the file's end is therefore taken as a truncation
/// that may grow it: counted, a stop may land on it, and the size before is recorded, so that a cut takes the growth
/// back. Beneath a layer that grows nothing at a hint, a stop there lands between two writes.
int fileControl(sqlite3_file* file, int operation, void* argument) {
    File& own = fileOf(file);
    const auto passOn = [&] { return own.real->pMethods->xFileControl(own.real, operation, argument); };
    if (own.journal < 0 || operation != SQLITE_FCNTL_SIZE_HINT)
        return passOn();
    const std::int64_t hinted = *static_cast<const sqlite3_int64*>(argument);
    if (hinted <= sizeOf(own.real))
        return passOn();
    if (refusesWrite())
        return SQLITE_IOERR_TRUNCATE;
    const JournalLock lock(own.journal);
    const std::int64_t before = sizeOf(own.real);
    append(own.journal, {now(), before, before, {}, {}});
    return passOn();
}

int sync(sqlite3_file* file, int flags) {
    File& own = fileOf(file);
    if (!own.watched)
        return own.real->pMethods->xSync(own.real, flags);
    // A full disk refuses what is to be written; what it took already it syncs.
    if (const std::optional<int> refusal = diskRefusal(SQLITE_IOERR_FSYNC); refusal && *refusal != SQLITE_FULL)
        return *refusal;
    if (own.journal < 0)
        return own.real->pMethods->xSync(own.real, flags);
    {
        const std::scoped_lock lock(state().mutex);
        if (state().cut)
            return SQLITE_IOERR_FSYNC;
        if (++state().syncs == state().cutAt) {
            state().cut = true;
            return SQLITE_IOERR_FSYNC;
        }
    }
    const JournalLock lock(own.journal);
    const int outcome = own.real->pMethods->xSync(own.real, flags);
    if (outcome == SQLITE_OK && ftruncate(own.journal, 0) != 0)
        return SQLITE_IOERR_FSYNC;
    return outcome;
}

/// Passed on, counting the pages of a database read into SQLite's cache, so that a test can tell that it read the file
/// as the programs do. SQLite reads its header's few bytes too, and no page is smaller than 512.
int read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    File& own = fileOf(file);
    constexpr int smallestPage = 512;
    if (own.watched && own.database && amount >= smallestPage)
        ++state().pagesRead;
    return own.real->pMethods->xRead(own.real, data, amount, offset);
}

int close(sqlite3_file* file) {
    File& own = fileOf(file);
    if (own.journal >= 0)
        ::close(own.journal);
    return own.real->pMethods != nullptr ? own.real->pMethods->xClose(own.real) : SQLITE_OK;
}

sqlite3_file* realFile(sqlite3_file* file) {
    return fileOf(file).real;
}

constexpr sqlite3_io_methods methods = [] {
    sqlite3_io_methods recorded = methodsPassedOn<realFile>();
    recorded.xClose = close;
    recorded.xRead = read;
    recorded.xWrite = write;
    recorded.xTruncate = truncate;
    recorded.xSync = sync;
    recorded.xFileControl = fileControl;
    return recorded;
}();

int open(sqlite3_vfs*, sqlite3_filename path, sqlite3_file* file, int flags, int* flagsOut) {
    File& own = fileOf(file);
    sqlite3_vfs* beneath = state().beneath;
    own.base.pMethods = nullptr;
    own.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ownSize);
    own.real->pMethods = nullptr;
    own.watched = false;
    own.database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    own.journal = -1;
    const int outcome = beneath->xOpen(beneath, path, own.real, flags, flagsOut);
    if (outcome != SQLITE_OK) {
        if (own.real->pMethods != nullptr)
            own.real->pMethods->xClose(own.real);
        return outcome;
    }
    own.watched = state().watches(path);
    if (own.watched && state().records) {
        own.journal =
            ::open((std::string(path) + journalSuffix).c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (own.journal < 0) {
            own.real->pMethods->xClose(own.real);
            return SQLITE_CANTOPEN;
        }
    }
    own.base.pMethods = &methods;
    return SQLITE_OK;
}

int remove(sqlite3_vfs*, const char* path, int syncDirectory) {
    if (state().watches(path)) {
        if (hasCutNow())
            return SQLITE_IOERR_DELETE;
        // A file removed stays removed: SQLite removes the log only once the database holds all of it.
        ::unlink((std::string(path) + journalSuffix).c_str());
    }
    return state().beneath->xDelete(state().beneath, path, syncDirectory);
}

/// Puts the bytes at that place of the file, with the system's own calls: no connection is open any more.
void writeAt(int descriptor, std::int64_t offset, const std::string& bytes) {
    if (!bytes.empty() && pwrite(descriptor, bytes.data(), bytes.size(), offset) != std::ssize(bytes))
        throw std::runtime_error("a file of the power cut cannot be written");
}

} // namespace

void install(const QString& folder, bool asDefault, bool records) {
    State& layer = state();
    const std::scoped_lock lock(layer.mutex);
    layer.folder = QFile::encodeName(QDir(folder).absolutePath() + '/').toStdString();
    layer.records = records;
    if (layer.beneath != nullptr)
        return;
    // Installing the layer starts the library, and the program's own settings of it must come first: they are made
    // here as the program makes them (db's SQLite driver).
    constexpr int journalAlwaysInMemory = -1;
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, journalAlwaysInMemory);
    layer.beneath = sqlite3_vfs_find(nullptr);
    layer.layer = layerOver(layer.beneath, layerName, ownSize, open, remove);
    sqlite3_vfs_register(&layer.layer, asDefault ? 1 : 0);
}

void makeTheDisk(const QString& folder, Disk disk) {
    const QDir watched(folder);
    for (const char* marker : {diskFullMarker, diskFailingMarker})
        QFile::remove(watched.filePath(marker));
    if (disk == Disk::Sound)
        return;
    QFile marker(watched.filePath(disk == Disk::Full ? diskFullMarker : diskFailingMarker));
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("the disk of a power cut cannot be marked");
}

void cutAtSync(std::int64_t count) {
    const std::scoped_lock lock(state().mutex);
    state().cutAt = count > 0 ? state().syncs + count : 0;
    state().cut = false;
}

void stopAtWrite(std::int64_t count, Stop how) {
    const std::scoped_lock lock(state().mutex);
    state().stopAt = count > 0 ? state().writes + count : 0;
    state().stop = how;
    state().cut = false;
}

std::int64_t writes() {
    const std::scoped_lock lock(state().mutex);
    return state().writes;
}

std::int64_t syncs() {
    const std::scoped_lock lock(state().mutex);
    return state().syncs;
}

bool hasCut() {
    return hasCutNow();
}

std::int64_t pagesRead() {
    return state().pagesRead;
}

bool diskRefusesWrites() {
    return diskRefusal(SQLITE_IOERR).has_value();
}

int restoreNamesNotSynced(const QString& plainFolder) {
    const QDir files(plainFolder);
    int takenBack = 0;
    for (const QString& name : files.entryList({QString("*") + renamedSuffix}, QDir::Files | QDir::Hidden)) {
        QFile journal(files.filePath(name));
        if (!journal.open(QIODevice::ReadOnly))
            throw std::runtime_error("a journal of the power cut cannot be read");
        const QByteArray before = journal.readAll();
        journal.close();
        const QString renamed = files.filePath(name.chopped(static_cast<qsizetype>(std::strlen(renamedSuffix))));
        QFile::remove(renamed);
        if (before.startsWith('1')) {
            QFile put(renamed);
            if (!put.open(QIODevice::WriteOnly) || put.write(before.mid(1)) != before.size() - 1)
                throw std::runtime_error("a file of the power cut cannot be put back");
        }
        QFile::remove(journal.fileName());
        ++takenBack;
    }
    // A journal that a program was killed writing, before its rename.
    for (const QString& name : files.entryList({QString("*") + renamedSuffix + ".part"}, QDir::Files | QDir::Hidden))
        QFile::remove(files.filePath(name));
    return takenBack;
}

int restoreWhatWasSynced(const QString& folder, bool tearLastWrite) {
    const QDir files(folder);
    struct Journal {
        QString file;
        std::vector<Record> records;
    };
    std::vector<Journal> journals;
    for (const QString& name : files.entryList({QString("*") + journalSuffix}, QDir::Files)) {
        journals.push_back({files.filePath(name.chopped(static_cast<qsizetype>(std::strlen(journalSuffix)))),
                            recordsOf(files.filePath(name))});
        QFile::remove(files.filePath(name));
    }
    const Record* last = nullptr;
    int takenBack = 0;
    for (const Journal& journal : journals) {
        takenBack += static_cast<int>(journal.records.size());
        if (!journal.records.empty() && (last == nullptr || journal.records.back().order > last->order))
            last = &journal.records.back();
    }
    for (const Journal& journal : journals) {
        const int descriptor = ::open(QFile::encodeName(journal.file).constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0)
            continue; // removed since, which is for good
        for (auto record = journal.records.rbegin(); record != journal.records.rend(); ++record) {
            writeAt(descriptor, record->offset, record->replaced);
            if (ftruncate(descriptor, record->sizeBefore) != 0)
                throw std::runtime_error("a file of the power cut cannot be cut back");
        }
        if (tearLastWrite && last != nullptr && !journal.records.empty() && &journal.records.back() == last)
            writeAt(descriptor, last->offset, last->written.substr(0, last->written.size() / 2));
        ::close(descriptor);
    }
    // The shared index lives in memory once the machine is off.
    for (const QString& index : files.entryList({"*-shm"}, QDir::Files))
        QFile::remove(files.filePath(index));
    const std::scoped_lock lock(state().mutex);
    state().syncs = 0;
    state().cutAt = 0;
    state().writes = 0;
    state().stopAt = 0;
    state().cut = false;
    return takenBack;
}

} // namespace power_cut
