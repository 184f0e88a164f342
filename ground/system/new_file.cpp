#include "ground/system/new_file.hpp"

#include "ground/system/files.hpp"
#include "ground/system/open_folder.hpp"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

namespace os {
namespace {

constexpr const char* passingSuffix = ".part";
/// Between a passing name's owner and its stem: a stem has no such character.
constexpr QChar ownerSeparator = '~';

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

bool isSameFile(int descriptor, const QString& path) {
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 && lstat(nativePath(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// So that the name that a file was just given outlives a power cut. A file system that cannot sync a folder keeps
/// the name as it keeps everything else.
void syncFolder(const QString& folder) {
    const int descriptor = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        std::ignore = fsync(descriptor);
        ::close(descriptor);
    }
}

/// Renames without replacing, where the file system cannot link: atomically where it can, else with the narrow window
/// between the look and the rename that nothing can close there.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    struct stat existing {};
    if (lstat(to.constData(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.constData(), to.constData());
}

} // namespace

NewFile::NewFile(const QString& folder, const QString& stem, Trace trace, const QString& owner)
    : folder_(folder), trace_(trace) {
    if (!makeFolderThatOnlyItsOwnerWrites(folder) ||
        !((trace == Trace::Spared && startUnnamed()) || startPassing(stem, owner)))
        return;
    std::ignore = content_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
}

NewFile::~NewFile() {
    content_.close();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!finished_ && !passing_.isEmpty() && !(trace_ == Trace::Kept && heard_))
        ::unlink(nativePath(passing_).constData());
}

QString NewFile::passingName() const {
    return passing_.isEmpty() ? QString() : QFileInfo(passing_).fileName();
}

bool NewFile::startUnnamed() {
    descriptor_ = ::open(nativePath(folder_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return descriptor_ >= 0;
}

bool NewFile::startPassing(const QString& stem, const QString& owner) {
    const QDir folder(folder_);
    const QString owned = owner.isEmpty() ? QString() : owner + ownerSeparator;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder.filePath(QString(".%1%2-%3%4")
                                                 .arg(owned, stem)
                                                 .arg(QRandomGenerator::system()->generate(), 0, 36)
                                                 .arg(passingSuffix));
        descriptor_ = ::open(nativePath(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor_ < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The lock tells those who clear the folder that the writer lives. One of them may have taken the file away
        // in the instant before it was locked.
        if (flock(descriptor_, LOCK_EX) == 0 && !isSameFile(descriptor_, path)) {
            ::close(descriptor_);
            descriptor_ = -1;
            continue;
        }
        passing_ = path;
        return true;
    }
    return false;
}

std::optional<QString> NewFile::finish(const std::function<QString(int copy)>& nameOfCopy,
                                       const std::function<bool(const QString& path)>& naming) {
    if (!isOpen() || !content_.flush() || fsync(descriptor_) != 0)
        return std::nullopt;
    for (int copy = 1;; ++copy) {
        const QString path = nameOfCopy(copy);
        // A name that a file holds already is passed over unheard: what `naming` does with each may be slow, such as a
        // note synced to the disk, and the names of a busy folder are taken one after another.
        if (struct stat taken{}; lstat(nativePath(path).constData(), &taken) == 0)
            continue;
        if (naming && !naming(path))
            return std::nullopt;
        heard_ = heard_ || bool(naming);
        switch (take(path)) {
        case Naming::Taken:
            finished_ = true;
            syncFolder(folder_);
            return path;
        case Naming::TakenByAnother: continue;
        case Naming::Failed: return std::nullopt;
        }
    }
}

NewFile::Naming NewFile::take(const QString& path) {
    const QByteArray to = nativePath(path);
    int result = 0;
    if (passing_.isEmpty()) {
        const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(descriptor_);
        result = linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW);
    } else {
        // In one instant, where the file system can, so that the passing name is there exactly until the file has its
        // own. Elsewhere a link, which never replaces a file either.
        const QByteArray from = nativePath(passing_);
        result = renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            result = ::link(from.constData(), to.constData());
            if (result == 0)
                ::unlink(from.constData());
            else if (errno != EEXIST)
                result = renameWithoutReplacing(from, to);
        }
    }
    if (result == 0)
        return Naming::Taken;
    return errno == EEXIST ? Naming::TakenByAnother : Naming::Failed;
}

namespace {

constexpr const char* goneSuffix = ".gone";

QString goneNameOf(const QString& passingName) {
    return passingName.chopped(static_cast<qsizetype>(std::strlen(passingSuffix))) + goneSuffix;
}

/// A passing file of that owner, or of none.
bool isOwnedBy(const QString& name, const QString& owner) {
    return !name.contains(ownerSeparator) || (!owner.isEmpty() && name.startsWith('.' + owner + ownerSeparator));
}

bool isUnderPassingName(const QString& name) {
    return name.startsWith('.') && (name.endsWith(passingSuffix) || name.endsWith(goneSuffix));
}

/// Calls `left` with the open passing file while it is locked for its writer that has gone.
template <class Left>
bool whileLeft(const OpenFolder& folder, const QString& name, int access, const Left& left) {
    const int descriptor = folder.openOwnFile(name, access);
    if (descriptor < 0)
        return false;
    const bool gone = flock(descriptor, LOCK_EX | LOCK_NB) == 0 && folder.holdsUnderItsName(descriptor, name);
    if (gone)
        left(descriptor);
    ::close(descriptor);
    return gone;
}

} // namespace

void removeUnfinishedFiles(const QString& folder, const QString& owner) {
    const OpenFolder files(folder);
    // A writer that named itself and was retired, or renamed, never comes back for its own.
    constexpr int kept = 7;
    const qint64 weekAgo = QDateTime::currentDateTimeUtc().addDays(-kept).toSecsSinceEpoch();
    // Read once, whatever the folder holds.
    for (const QString& name : files.namesEndingIn({passingSuffix, goneSuffix})) {
        if (!name.startsWith('.'))
            continue;
        if (name.endsWith(passingSuffix)) {
            if (!isOwnedBy(name, owner))
                continue;
            // Emptied first: a cut document is never finished, and nothing prints it again. Through the file that
            // the name held when it was opened, so that a link put in its place since has nothing emptied through it.
            whileLeft(files, name, O_WRONLY, [&](int descriptor) {
                if (::ftruncate(descriptor, 0) == 0)
                    files.rename(name, goneNameOf(name));
            });
        } else if (const std::optional<struct stat> file = files.look(name);
                   file && isOwnFile(*file) && file->st_mtime < weekAgo) {
            files.remove(name);
        }
    }
}

QStringList linksUnderPassingNames(const QString& folder) {
    using Kind = OpenFolder::Entry::Kind;
    const OpenFolder files(folder);
    QStringList links;
    // Only what may be emptied is looked at, a passing file, and what the listing does not name: a second name of a
    // file of the shop's under a name kept of one is never written through, and is no trace, as it is not the
    // program's own file. So a folder of a great many kept names is only listed.
    for (const OpenFolder::Entry& entry : files.entriesEndingIn({passingSuffix, goneSuffix})) {
        if (!isUnderPassingName(entry.name) || entry.kind == Kind::Other)
            continue;
        if (entry.kind == Kind::Link) {
            links += entry.name;
            continue;
        }
        if (entry.kind == Kind::File && !entry.name.endsWith(passingSuffix))
            continue;
        const std::optional<struct stat> file = files.look(entry.name);
        if (file && (S_ISLNK(file->st_mode) || (S_ISREG(file->st_mode) && file->st_nlink > 1)))
            links += entry.name;
    }
    links.sort();
    return links;
}

bool holdsUnfinishedFile(const QString& folder, const QString& passingName) {
    if (!passingName.startsWith('.') || !passingName.endsWith(passingSuffix) ||
        passingName != QFileInfo(passingName).fileName())
        return false;
    // Whoever else may rename in the folder may give a finished document the passing name that its job recorded.
    if (!onlyThisUserMayWrite(folder))
        return false;
    // Another user's file under that name is no trace of this program's.
    const OpenFolder files(folder);
    if (whileLeft(files, passingName, O_RDONLY, [](int) {}))
        return true;
    const std::optional<struct stat> gone = files.look(goneNameOf(passingName));
    return gone && isOwnFile(*gone);
}

} // namespace os
