#include "ground/db/sqlite_files.hpp"

#include "ground/db/sqlite_layer.hpp"

#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// Every write that SQLite makes, to the database's file, its log and its journals, goes straight to the layer beneath,
// in the order and at the moment that SQLite makes it: a commit that has returned is on the disk exactly as it would be
// without this layer. Only the database's file is read otherwise, through a map (below).
namespace db {
namespace {

constexpr const char* ownName = "tillor";

/// The layer that this one stands over, which the system's is unless a test names its own.
sqlite3_vfs* filesBeneath(sqlite3_vfs* layer) {
    return static_cast<sqlite3_vfs*>(layer->pAppData);
}

/// SQLite allocates the file object, of the size that the layer declares: the system's own object follows ours.
struct Wrapped {
    sqlite3_file base;
    sqlite3_file* file;
};

sqlite3_file* wrappedFile(sqlite3_file* file) {
    return reinterpret_cast<Wrapped*>(file)->file;
}

template <auto method, class... Arguments>
auto toSystemFile(sqlite3_file* file, Arguments... arguments) {
    return passedOn<wrappedFile, method>(file, arguments...);
}

/// Each of the system file's methods, passed on, for a kind of file to replace those that it does otherwise.
constexpr sqlite3_io_methods systemMethods = methodsPassedOn<wrappedFile>();

// SQLite maps the database's file at the size that it has when a page is first read from the map, and takes the map
// down and makes it anew whenever another connection has written, or when asked to map more. A connection beside
// writing tills would make it anew for nearly every transaction, and one that writes alone, as the daemon does when it
// posts after closing, would read every page that it adds with a read(), until told to map more: each new map finds
// every page again, with a fault, and taking one down that has met many pages is the kernel's work too. Here
// each connection maps the file once, as far as it may be mapped, ahead of its end: the pages that the file gains are
// in the map as soon as they are in the file, and nothing is unmapped until the file is closed. A page is taken from
// the map only below the end of the file as last seen, which is looked at again when a page past it is wanted and
// whenever SQLite would have made its map anew, as another connection may have shrunk the file; a page that the
// file does not hold is read with a read(), and so is a page past the map.
struct DatabaseFile : Wrapped {
    /// The system layer's, which only it closes; -1 leaves the file unmapped.
    int descriptor;
    /// How much of the file SQLite may map, which is also the length of the map once it is made.
    sqlite3_int64 limit;
    char* map;
    /// The file's size when it was last looked at; -1 when it may have changed since.
    sqlite3_int64 size;
    int pagesOut;
};

DatabaseFile& databaseOf(sqlite3_file* file) {
    return *reinterpret_cast<DatabaseFile*>(file);
}

/// The system's layer keeps the descriptor of the file that it opened after three pointers at the start of its file
/// object, and has no way to ask for it. A descriptor of our own would not do: closing any descriptor of a file lets go
/// of every lock that the process holds on it. The one found is taken only if it is the file at `path`, so a layer
/// laid out otherwise leaves the file unmapped.
int descriptorOf(const sqlite3_file* file, const char* path) {
    struct SystemFile {
        const sqlite3_io_methods* methods;
        void* layer;
        void* inode;
        int descriptor;
    };
    const int descriptor = reinterpret_cast<const SystemFile*>(file)->descriptor;
    struct stat opened {};
    struct stat named {};
    if (fstat(descriptor, &opened) != 0 || stat(path, &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return -1;
    return descriptor;
}

void unmap(DatabaseFile& database) {
    if (database.map != nullptr)
        munmap(database.map, static_cast<std::size_t>(database.limit));
    database.map = nullptr;
}

bool holds(DatabaseFile& database, sqlite3_int64 end) {
    if (end <= database.size)
        return true;
    struct stat file {};
    if (fstat(database.descriptor, &file) != 0)
        return false;
    database.size = file.st_size;
    return end <= database.size;
}

int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
    DatabaseFile& database = databaseOf(file);
    *page = nullptr;
    const sqlite3_int64 end = offset + amount;
    if (database.descriptor < 0 || end > database.limit || !holds(database, end))
        return SQLITE_OK;
    if (database.map == nullptr) {
        void* map =
            mmap(nullptr, static_cast<std::size_t>(database.limit), PROT_READ, MAP_SHARED, database.descriptor, 0);
        if (map == MAP_FAILED)
            return SQLITE_OK;
        database.map = static_cast<char*>(map);
    }
    *page = database.map + offset;
    ++database.pagesOut;
    return SQLITE_OK;
}

/// Without a page, SQLite would take its map down, for the file may have changed.
int unfetch(sqlite3_file* file, sqlite3_int64, void* page) {
    DatabaseFile& database = databaseOf(file);
    if (page != nullptr)
        --database.pagesOut;
    else
        database.size = -1;
    return SQLITE_OK;
}

int truncate(sqlite3_file* file, sqlite3_int64 size) {
    databaseOf(file).size = -1;
    return toSystemFile<&sqlite3_io_methods::xTruncate>(file, size);
}

int control(sqlite3_file* file, int operation, void* argument) {
    if (operation != SQLITE_FCNTL_MMAP_SIZE)
        return toSystemFile<&sqlite3_io_methods::xFileControl>(file, operation, argument);
    DatabaseFile& database = databaseOf(file);
    auto& limit = *static_cast<sqlite3_int64*>(argument);
    const sqlite3_int64 before = database.limit;
    if (limit >= 0 && limit != database.limit && database.pagesOut == 0) {
        unmap(database);
        database.limit = limit;
    }
    limit = before;
    return SQLITE_OK;
}

int closeDatabase(sqlite3_file* file) {
    unmap(databaseOf(file));
    return toSystemFile<&sqlite3_io_methods::xClose>(file);
}

const sqlite3_io_methods databaseMethods = [] {
    sqlite3_io_methods methods = systemMethods;
    methods.xClose = closeDatabase;
    methods.xTruncate = truncate;
    methods.xFileControl = control;
    methods.xFetch = fetch;
    methods.xUnfetch = unfetch;
    return methods;
}();

constexpr int alignedUp(int size) {
    constexpr int alignment = alignof(std::max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}

/// The system's own object follows ours.
constexpr int wrapperSize = alignedUp(static_cast<int>(sizeof(DatabaseFile)));

/// The log and the journals are the layer beneath's own files, which SQLite finds where it allocated ours.
int open(sqlite3_vfs* layer, sqlite3_filename path, sqlite3_file* file, int flags, int* flagsOut) {
    sqlite3_vfs* files = filesBeneath(layer);
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0)
        return files->xOpen(files, path, file, flags, flagsOut);
    auto& wrapped = *reinterpret_cast<Wrapped*>(file);
    wrapped.base.pMethods = nullptr;
    wrapped.file = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + wrapperSize);
    wrapped.file->pMethods = nullptr;
    if (const int outcome = files->xOpen(files, path, wrapped.file, flags, flagsOut); outcome != SQLITE_OK) {
        // A file that did not open has no methods, and SQLite closes it no further.
        if (wrapped.file->pMethods != nullptr)
            wrapped.file->pMethods->xClose(wrapped.file);
        return outcome;
    }
    databaseOf(file) = {wrapped, descriptorOf(wrapped.file, path), 0, nullptr, -1, 0};
    wrapped.base.pMethods = &databaseMethods;
    return SQLITE_OK;
}

sqlite3_vfs makeLayer(sqlite3_vfs* files, const char* name) {
    return layerOver(files, name, wrapperSize, open);
}

} // namespace

const char* sqliteFiles() {
    static sqlite3_vfs layer = makeLayer(sqlite3_vfs_find(nullptr), ownName);
    static const int registered = sqlite3_vfs_register(&layer, 0);
    static_cast<void>(registered);
    return ownName;
}

const char* sqliteFilesOver(const char* beneath) {
    static std::mutex mutex;
    static std::map<std::string, std::pair<std::string, sqlite3_vfs>> layers;
    const std::scoped_lock lock(mutex);
    auto found = layers.find(beneath);
    if (found == layers.end()) {
        sqlite3_vfs* files = sqlite3_vfs_find(beneath);
        if (files == nullptr)
            return nullptr;
        found = layers.try_emplace(beneath).first;
        auto& [name, layer] = found->second;
        name = std::string(ownName) + '+' + beneath;
        layer = makeLayer(files, name.c_str());
        sqlite3_vfs_register(&layer, 0);
    }
    return found->second.first.c_str();
}

} // namespace db
