/*
 * Reads, lists, renames and removes the files of one folder through the folder's open descriptor,
 * so a path that later leads elsewhere does not redirect the work. One test, `refusalOf`, decides
 * what counts as the program's own file, and both the reading and the opening of files rest on it.
 * A name is first looked at without following links, then opened, then compared with what the
 * descriptor really holds, since the name may change hands between those steps. The free
 * `readOwnFile` functions open or duplicate a folder for a single call.
 */
#include "ground/system/open_folder.hpp"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <vector>

namespace os {
namespace {

QByteArray nativeName(const QString& name) {
    return QFile::encodeName(name);
}

// The first test that fails names the refusal, so another user's link is told as a link. The
// status must come from a call that does not follow links, or the first test could never hold.
OwnFileContent::Refusal refusalOf(const struct stat& file) {
    using Refusal = OwnFileContent::Refusal;
    if (S_ISLNK(file.st_mode))
        return Refusal::Link;
    if (!S_ISREG(file.st_mode))
        return Refusal::NotAFile;
    if (file.st_uid != geteuid())
        return Refusal::AnotherUser;
    // Zero fails as well: a file deleted while it is open has no name left.
    if (file.st_nlink != 1)
        return Refusal::OtherNames;
    // Only writing counts: mode 0644 passes, 0664 is refused.
    if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refusal::OthersMayWrite;
    return Refusal::None;
}

} // namespace

bool isOwnFile(const struct stat& file) {
    return refusalOf(file) == OwnFileContent::Refusal::None;
}

QString describe(OwnFileContent::Refusal refusal) {
    using Refusal = OwnFileContent::Refusal;
    switch (refusal) {
    case Refusal::None:
    case Refusal::Missing: return {};
    case Refusal::Link: return "es un enlace";
    case Refusal::NotAFile: return "no es un archivo común";
    case Refusal::AnotherUser: return "es de otro usuario";
    case Refusal::OtherNames: return "tiene otros nombres en el disco";
    case Refusal::OthersMayWrite: return "es un archivo que otros usuarios de la máquina pueden escribir";
    case Refusal::TooLarge: return "es más largo que todo lo que el programa escribe allí";
    case Refusal::Unreadable: return "no se puede leer";
    }
    return {};
}

OpenFolder::OpenFolder(const QString& path)
    : descriptor_(::open(nativeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

// Duplicates the descriptor, so the destructor closes only the copy and the caller still owns his.
OpenFolder::OpenFolder(int descriptor) : descriptor_(descriptor < 0 ? -1 : ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)) {}

// `stat` follows links, so a path that reaches the folder through one still matches. The device is
// compared too, because inode numbers repeat between file systems.
bool OpenFolder::isAt(const QString& path) const {
    struct stat open {};
    struct stat named {};
    return isOpen() && ::fstat(descriptor_, &open) == 0 && ::stat(nativeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// False also for a folder that never opened, so it does not prove that the folder exists.
bool OpenFolder::isGone() const {
    struct stat open {};
    return isOpen() && ::fstat(descriptor_, &open) == 0 && open.st_nlink == 0;
}

OpenFolder::~OpenFolder() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QStringList OpenFolder::namesEndingIn(const QStringList& suffixes) const {
    QStringList names;
    for (Entry& entry : entriesEndingIn(suffixes))
        names += std::move(entry.name);
    return names;
}

std::vector<OpenFolder::Entry> OpenFolder::entriesEndingIn(const QStringList& suffixes) const {
    // A listing of its own, on a descriptor of its own, which `closedir` closes.
    const int listed = descriptor_ < 0 ? -1 : ::openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const listing = listed < 0 ? nullptr : ::fdopendir(listed);
    // `fdopendir` takes over the descriptor only when it succeeds; after a failure it must be
    // closed here.
    if (listing == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return {};
    }
    std::vector<QByteArray> endings;
    for (const QString& suffix : suffixes)
        endings.push_back(nativeName(suffix));
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(listing)) {
        // Borrows the bytes of the directory entry, which the next `readdir` may overwrite;
        // `decodeName` makes the string that is kept.
        const QByteArray name =
            QByteArray::fromRawData(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        if (name == "." || name == ".." ||
            std::ranges::none_of(endings, [&name](const QByteArray& ending) { return name.endsWith(ending); }))
            continue;
        Entry::Kind kind = Entry::Kind::Other;
        // The type comes with the listing and spares a look at each file. Some file systems do not
        // give it, and then the caller has to look.
        switch (entry->d_type) {
        case DT_REG: kind = Entry::Kind::File; break;
        case DT_LNK: kind = Entry::Kind::Link; break;
        case DT_UNKNOWN: kind = Entry::Kind::Unknown; break;
        default: break;
        }
        entries.push_back({QFile::decodeName(name), kind});
    }
    ::closedir(listing);
    return entries;
}

// When `fstatat` fails, `errno` tells why, and `readOwnFile` reads it straight after.
std::optional<struct stat> OpenFolder::look(const QString& name) const {
    struct stat file {};
    if (descriptor_ < 0 || fstatat(descriptor_, nativeName(name).constData(), &file, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return file;
}

// Looking first avoids opening a device or a pipe at all; `O_NONBLOCK` keeps a pipe put there
// since from stalling the open. The caller closes the descriptor.
int OpenFolder::openOwnFile(const QString& name, int access) const {
    const std::optional<struct stat> named = look(name);
    if (!named || !isOwnFile(*named))
        return -1;
    const int descriptor =
        ::openat(descriptor_, nativeName(name).constData(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0 && !holdsUnderItsName(descriptor, name)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// `whileLeft` asks this again once it has the lock, as the name may have passed to another file
// between opening and locking.
bool OpenFolder::holdsUnderItsName(int descriptor, const QString& name) const {
    struct stat open {};
    const std::optional<struct stat> named = look(name);
    return named && fstat(descriptor, &open) == 0 && isOwnFile(open) && open.st_dev == named->st_dev &&
           open.st_ino == named->st_ino;
}

OwnFileContent OpenFolder::readOwnFile(const QString& name, qint64 bound) const {
    using Refusal = OwnFileContent::Refusal;
    // A name of the folder itself, never a path through it.
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name == "." || name == "..")
        return {.refusal = Refusal::Missing};
    if (!isOpen())
        return {.refusal = Refusal::Missing};
    const std::optional<struct stat> named = look(name);
    if (!named)
        return {.refusal = errno == ENOENT || errno == ENOTDIR ? Refusal::Missing : Refusal::Unreadable};
    if (const Refusal refusal = refusalOf(*named); refusal != Refusal::None)
        return {.refusal = refusal};
    // The bound itself is allowed: 100 bytes pass a bound of 100.
    if (named->st_size > bound)
        return {.refusal = Refusal::TooLarge};
    const int descriptor = openOwnFile(name, O_RDONLY);
    if (descriptor < 0)
        return {.refusal = Refusal::Unreadable};
    // One byte past the bound tells a file that grew since it was looked at.
    QByteArray bytes(static_cast<qsizetype>(named->st_size) + 1, Qt::Uninitialized);
    qsizetype read = 0;
    bool failed = false;
    while (read < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + read, static_cast<size_t>(bytes.size() - read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        read += got;
        // A full buffer means that the file grew. With a bound of 100 and 10 bytes seen, the
        // buffer goes 11, 22, 44, 88, 101; filling 101 ends the loop and gives `TooLarge`.
        if (read == bytes.size() && read <= bound)
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, static_cast<qsizetype>(bound) + 1));
    }
    ::close(descriptor);
    if (failed)
        return {.refusal = Refusal::Unreadable};
    if (read > bound)
        return {.refusal = Refusal::TooLarge};
    // Drops the uninitialized bytes past what was read.
    bytes.truncate(read);
    return {.bytes = std::move(bytes)};
}

// Replaces a file already under `to`. Failure is not reported: in `removeUnfinishedFiles` the
// emptied file then keeps its passing name, and a later call finds it again.
void OpenFolder::rename(const QString& from, const QString& to) const {
    std::ignore = ::renameat(descriptor_, nativeName(from).constData(), descriptor_, nativeName(to).constData());
}

// Takes away a link itself, not what it points to, and does not remove folders.
void OpenFolder::remove(const QString& name) const {
    std::ignore = ::unlinkat(descriptor_, nativeName(name).constData(), 0);
}

// Links in the folder part are followed, one in the last part is refused. A path ending in a
// separator has a blank file name and gives `Missing`.
OwnFileContent readOwnFile(const QString& path, qint64 bound) {
    const QFileInfo file(path);
    if (path.isEmpty())
        return {.refusal = OwnFileContent::Refusal::Missing};
    return OpenFolder(file.path()).readOwnFile(file.fileName(), bound);
}

OwnFileContent readOwnFile(int folder, const QString& name, qint64 bound) {
    return OpenFolder(folder).readOwnFile(name, bound);
}

} // namespace os
