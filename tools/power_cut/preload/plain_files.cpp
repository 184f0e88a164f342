#include "tools/power_cut/power_cut.hpp"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>

// The system's calls by which a program makes, renames, deletes and syncs the plain files of the folder that
// POWER_CUT_PLAIN_FOLDER names, passed on to the system's own: the disk that fills below the layer's folder fills
// there too, and a power cut can take back a rename or a deletion that no sync of the folder followed
// (power_cut.hpp).
namespace {

template <typename Function>
Function beneath(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Rename = int (*)(const char*, const char*);
using Unlink = int (*)(const char*);
using UnlinkAt = int (*)(int, const char*, int);
using Sync = int (*)(int);

/// Absolute, with a closing slash; empty when no folder is watched.
const std::string& plainFolder() {
    static const std::string folder = [] {
        const char* named = std::getenv("POWER_CUT_PLAIN_FOLDER");
        return named != nullptr && *named != '\0' ? std::string(named) + '/' : std::string();
    }();
    return folder;
}

/// Renames are journalled only where the power can be cut.
bool journalsRenames() {
    static const bool journals = [] {
        const char* diskOnly = std::getenv("POWER_CUT_DISK_ONLY");
        return diskOnly == nullptr || std::string_view(diskOnly) != "1";
    }();
    return journals;
}

/// A file of the folder itself, named by an absolute path.
bool watches(const char* path) {
    const std::string& folder = plainFolder();
    if (path == nullptr || folder.empty())
        return false;
    const std::string_view named(path);
    return named.starts_with(folder) && named.find('/', folder.size()) == std::string_view::npos;
}

/// The folder itself, in which a file with no name yet is made.
bool isTheFolder(const char* path) {
    if (path == nullptr || plainFolder().empty())
        return false;
    std::string_view named(path);
    while (named.ends_with('/'))
        named.remove_suffix(1);
    return std::string(named) + '/' == plainFolder();
}

/// A full or failing disk makes no file, named or not: it answers as the system does.
bool refusesToMake(const char* path, int flags) {
    const bool makes = (flags & O_TMPFILE) == O_TMPFILE
                           ? isTheFolder(path)
                           : (flags & O_CREAT) != 0 && watches(path) && ::access(path, F_OK) != 0;
    if (!makes || !power_cut::diskRefusesWrites())
        return false;
    errno = ENOSPC;
    return true;
}

mode_t modeOf(int flags, va_list& arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

/// Writes the journal of a rename over `path`, or of its deletion, what the name holds now, unless one is there
/// already: it is the first since the folder's last sync that a cut takes back. Written beside it and renamed, so that
/// a kill leaves it whole or not at all.
void journalRename(const char* path) {
    static const auto open = beneath<Open>("open");
    static const auto rename = beneath<Rename>("rename");
    const std::string journal = std::string(path) + power_cut::renamedSuffix;
    if (::access(journal.c_str(), F_OK) == 0)
        return;
    std::string before = "0";
    if (const int held = open(path, O_RDONLY | O_CLOEXEC); held >= 0) {
        before = "1";
        char buffer[4096];
        for (ssize_t read = 0; (read = ::read(held, buffer, sizeof buffer)) > 0;)
            before.append(buffer, static_cast<std::size_t>(read));
        ::close(held);
    }
    const std::string part = journal + ".part";
    const int written = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (written < 0)
        return;
    const bool whole = ::write(written, before.data(), before.size()) == std::ssize(before);
    ::close(written);
    if (whole)
        rename(part.c_str(), journal.c_str());
}

/// A sync of the folder puts every rename in it on the disk.
void forgetRenamesOnSync(int descriptor) {
    struct stat synced {};
    struct stat folder {};
    if (fstat(descriptor, &synced) != 0 || !S_ISDIR(synced.st_mode) || stat(plainFolder().c_str(), &folder) != 0 ||
        synced.st_ino != folder.st_ino || synced.st_dev != folder.st_dev)
        return;
    DIR* entries = opendir(plainFolder().c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries)) {
        if (std::string_view(entry->d_name).ends_with(power_cut::renamedSuffix))
            ::unlink((plainFolder() + entry->d_name).c_str());
    }
    closedir(entries);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto beneathOpen = beneath<Open>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return refusesToMake(path, flags) ? -1 : beneathOpen(path, flags, mode);
}

// On a 64-bit system each of these is one call under two names, and so it is here.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int folder, const char* path, int flags, ...) {
    static const auto beneathOpen = beneath<OpenAt>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return refusesToMake(path, flags) ? -1 : beneathOpen(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

int rename(const char* from, const char* to) {
    static const auto beneathRename = beneath<Rename>("rename");
    if (journalsRenames() && watches(to))
        journalRename(to);
    return beneathRename(from, to);
}

int unlink(const char* path) {
    static const auto beneathUnlink = beneath<Unlink>("unlink");
    if (journalsRenames() && watches(path) && !std::string_view(path).ends_with(power_cut::renamedSuffix))
        journalRename(path);
    return beneathUnlink(path);
}

int unlinkat(int folder, const char* path, int flags) {
    static const auto beneathUnlink = beneath<UnlinkAt>("unlinkat");
    if (folder == AT_FDCWD && (flags & AT_REMOVEDIR) == 0 && journalsRenames() && watches(path) &&
        !std::string_view(path).ends_with(power_cut::renamedSuffix))
        journalRename(path);
    return beneathUnlink(folder, path, flags);
}

int fsync(int descriptor) {
    static const auto beneathSync = beneath<Sync>("fsync");
    const int outcome = beneathSync(descriptor);
    if (outcome == 0 && journalsRenames() && !plainFolder().empty())
        forgetRenamesOnSync(descriptor);
    return outcome;
}
}
