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
/// Of a passing name while the file takes its own as a second one: no proof of anything.
constexpr const char* namingSuffix = ".naming";
/// Between a passing name's owner and its stem: a stem has no such character.
constexpr QChar ownerSeparator = '~';

QByteArray nativeName(const QString& name) {
    return QFile::encodeName(name);
}

/// Whether the open file is what the name in the folder holds, itself.
bool isSameFile(int descriptor, int folder, const QString& name) {
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 &&
           fstatat(folder, nativeName(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// So that the name that a file was just given outlives a power cut. A file system that cannot sync a folder keeps
/// the name as it keeps everything else.
void syncFolder(int folder) {
    std::ignore = fsync(folder);
}

QString withSuffix(const QString& passing, const char* from, const char* to) {
    return passing.chopped(static_cast<qsizetype>(std::strlen(from))) + to;
}

} // namespace

NewFile::NewFile(const OpenFolder& folder, const QString& stem, Trace trace, const QString& owner)
    : folder_(folder.descriptor()), trace_(trace) {
    if (!folder.isOpen() || !((trace == Trace::Spared && startUnnamed()) || startPassing(stem, owner)))
        return;
    std::ignore = content_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
}

NewFile::~NewFile() {
    content_.close();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (finished_ || passing_.isEmpty())
        return;
    // One that never took its name is a trace under its passing name, whatever it was called as it tried.
    if (trace_ == Trace::Kept && heard_) {
        if (passing_.endsWith(namingSuffix))
            renamePassing(withSuffix(passing_, namingSuffix, passingSuffix));
        return;
    }
    ::unlinkat(folder_, nativeName(passing_).constData(), 0);
}

QString NewFile::passingName() const {
    return passing_.endsWith(namingSuffix) ? withSuffix(passing_, namingSuffix, passingSuffix) : passing_;
}

bool NewFile::startUnnamed() {
    descriptor_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return descriptor_ >= 0;
}

bool NewFile::startPassing(const QString& stem, const QString& owner) {
    const QString owned = owner.isEmpty() ? QString() : owner + ownerSeparator;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QString(".%1%2-%3%4")
                                 .arg(owned, stem)
                                 .arg(QRandomGenerator::system()->generate(), 0, 36)
                                 .arg(passingSuffix);
        descriptor_ =
            ::openat(folder_, nativeName(name).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor_ < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The lock tells those who clear the folder that the writer lives. One of them may have taken the file away
        // in the instant before it was locked.
        if (flock(descriptor_, LOCK_EX) == 0 && !isSameFile(descriptor_, folder_, name)) {
            ::close(descriptor_);
            descriptor_ = -1;
            continue;
        }
        passing_ = name;
        return true;
    }
    return false;
}

std::optional<QString> NewFile::finish(const std::function<QString(int copy)>& nameOfCopy,
                                       const std::function<bool(const QString& name)>& naming) {
    if (!isOpen() || !content_.flush() || fsync(descriptor_) != 0)
        return std::nullopt;
    for (int copy = 1;; ++copy) {
        const QString name = nameOfCopy(copy);
        // A name that a file holds already is passed over unheard: what `naming` does with each may be slow, such as a
        // note synced to the disk, and the names of a busy folder are taken one after another.
        if (struct stat taken{}; fstatat(folder_, nativeName(name).constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (naming && !naming(name))
            return std::nullopt;
        heard_ = heard_ || bool(naming);
        switch (take(name)) {
        case Naming::Taken:
            finished_ = true;
            syncFolder(folder_);
            return name;
        case Naming::TakenByAnother: continue;
        case Naming::Failed: return std::nullopt;
        }
    }
}

NewFile::Naming NewFile::take(const QString& name) {
    const QByteArray to = nativeName(name);
    int result = 0;
    if (passing_.isEmpty()) {
        const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(descriptor_);
        result = linkat(AT_FDCWD, unnamed.constData(), folder_, to.constData(), AT_SYMLINK_FOLLOW);
    } else {
        // In one instant, where the file system can, so that the passing name is there exactly until the file has its
        // own.
        result = renameat2(folder_, nativeName(passing_).constData(), folder_, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL)
            return linkAndUnname(name);
    }
    if (result == 0)
        return Naming::Taken;
    return errno == EEXIST ? Naming::TakenByAnother : Naming::Failed;
}

NewFile::Naming NewFile::linkAndUnname(const QString& name) {
    // A link never replaces a file either. The passing name says first that it proves nothing: a writer killed after
    // the link leaves it as the file's second name, which outlives the first once a spooler takes the document.
    if (!passing_.endsWith(namingSuffix) && !renamePassing(withSuffix(passing_, passingSuffix, namingSuffix)))
        return Naming::Failed;
    const QByteArray from = nativeName(passing_);
    const QByteArray to = nativeName(name);
    if (::linkat(folder_, from.constData(), folder_, to.constData(), 0) == 0) {
        ::unlinkat(folder_, from.constData(), 0);
        return Naming::Taken;
    }
    if (errno == EEXIST)
        return Naming::TakenByAnother;
    // Where it cannot link either, it renames, after a look, with the narrow window between the two that nothing can
    // close there.
    if (struct stat existing{}; fstatat(folder_, to.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return Naming::TakenByAnother;
    return ::renameat(folder_, from.constData(), folder_, to.constData()) == 0 ? Naming::Taken : Naming::Failed;
}

/// Under a passing name of its own, which no other file has: it replaces nothing.
bool NewFile::renamePassing(const QString& to) {
    if (::renameat(folder_, nativeName(passing_).constData(), folder_, nativeName(to).constData()) != 0)
        return false;
    passing_ = to;
    return true;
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

/// Takes away the passing name that a writer killed as it gave its file a second name left, once that writer has gone:
/// the file shows under its own name, or did until a spooler took it, and nothing is emptied.
void removeSecondName(const OpenFolder& folder, const QString& name) {
    const std::optional<struct stat> named = folder.look(name);
    if (!named || !S_ISREG(named->st_mode) || named->st_uid != geteuid())
        return;
    const int descriptor = ::openat(folder.descriptor(), nativeName(name).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && isSameFile(descriptor, folder.descriptor(), name))
        folder.remove(name);
    ::close(descriptor);
}

} // namespace

void removeUnfinishedFiles(const OpenFolder& files, const QString& owner) {
    // A writer that named itself and was retired, or renamed, never comes back for its own.
    constexpr int kept = 7;
    const qint64 weekAgo = QDateTime::currentDateTimeUtc().addDays(-kept).toSecsSinceEpoch();
    // Read once, whatever the folder holds.
    for (const QString& name : files.namesEndingIn({passingSuffix, namingSuffix, goneSuffix})) {
        if (!name.startsWith('.'))
            continue;
        if (name.endsWith(namingSuffix)) {
            if (isOwnedBy(name, owner))
                removeSecondName(files, name);
        } else if (name.endsWith(passingSuffix)) {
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
