#include "ground/system/files.hpp"

#include "ground/system/program.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace os {
namespace {

QString temporaryPrefix() {
    return programName() + "-temp-";
}

/// As a file that the program creates is born: read by all, written by its owner.
constexpr QFile::Permissions newFilePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

bool isTaken(const QString& path) {
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

/// The pattern of what `writeWholeFile` writes beside a file before it renames it over the file.
QString passingNameOf(const QFileInfo& file) {
    return '.' + file.fileName() + ".XXXXXX";
}

bool isSameFile(int descriptor, const QString& path) {
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 && stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// Locks a passing file for as long as it is being written, for `removeUnfinishedWrites` to leave it alone; false
/// when one of those took it away in the instant before.
bool holdWhileWritten(const QTemporaryFile& file) {
    return flock(file.handle(), LOCK_EX) == 0 && isSameFile(file.handle(), file.fileName());
}

/// Written with the permissions given; without them, a file that it replaces keeps its own, and a new one is born as
/// the program's files are.
bool writeWhole(const QString& path, const QByteArray& content, std::optional<QFile::Permissions> permissions) {
    // Written beside its name and renamed over it: a reader never finds half of it, and a link in its place is replaced
    // rather than written through, since it may point anywhere.
    const QFileInfo wanted(path);
    QTemporaryFile file(wanted.dir().filePath(passingNameOf(wanted)));
    if (!file.open() || !holdWhileWritten(file) || file.write(content) != content.size() || !file.flush() ||
        fsync(file.handle()) != 0)
        return false;
    const bool replacesAFile = wanted.isFile() && !wanted.isSymLink();
    file.setPermissions(permissions ? *permissions : replacesAFile ? wanted.permissions() : newFilePermissions);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        // The rename's error is the caller's reason, such as a folder in the file's place.
        const int error = errno;
        file.remove();
        file.setAutoRemove(false);
        errno = error;
        return false;
    }
    file.setAutoRemove(false);
    // The new name is the folder's, and a power cut may take it back until the folder is on the disk too.
    return syncFolder(wanted.absolutePath());
}

} // namespace

QString locate(const QString& storedPath) {
    const QString path = QDir::cleanPath(storedPath.trimmed().replace('\\', '/'));
    if (path.isEmpty() || isTaken(path))
        return path;
    const QFileInfo wanted(path);
    const QString folder = wanted.path() == path ? QString() : locate(wanted.path());
    if (folder.isEmpty())
        return {};
    // A link to nothing is listed among the system entries.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(name);
    }
    return {};
}

QString reasonOf(int error) {
    switch (error) {
    case EISDIR: return "hay una carpeta en su lugar";
    case ENOSPC:
    case EDQUOT: return "el disco está lleno";
    case EACCES:
    case EPERM: return "no hay permiso";
    case EROFS: return "es de sólo lectura";
    case ENOENT:
    case ENOTDIR: return "no existe";
    default: return {};
    }
}

bool writeWholeFile(const QString& path, const QByteArray& content) {
    return writeWhole(path, content, std::nullopt);
}

bool writePrivateFile(const QString& path, const QByteArray& content) {
    return writeWhole(path, content, QFile::ReadOwner | QFile::WriteOwner);
}

bool othersMayRead(const QString& path) {
    struct stat file {};
    return stat(QFile::encodeName(path).constData(), &file) == 0 && (file.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool othersMayWrite(const QString& path) {
    struct stat file {};
    return stat(QFile::encodeName(path).constData(), &file) == 0 && (file.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

namespace {

/// Whether nobody but this program's user and the system may rename or replace what the folder holds: it is theirs,
/// and either nobody else may write in it, or it lets nobody rename what is not his, as the system's temporary folder.
bool keepsItsNames(const QString& folder) {
    struct stat file {};
    return stat(QFile::encodeName(folder).constData(), &file) == 0 && S_ISDIR(file.st_mode) &&
           (file.st_uid == geteuid() || file.st_uid == 0) &&
           ((file.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (file.st_mode & S_ISVTX) != 0);
}

} // namespace

bool foldersAboveKeepTheirNames(const QString& path) {
    const QFileInfo file(path);
    for (QString written : {QDir::cleanPath(file.absoluteFilePath()), file.canonicalFilePath()}) {
        while (!written.isEmpty() && written != "/") {
            written = QFileInfo(written).path();
            if (!keepsItsNames(written))
                return false;
        }
    }
    return true;
}

bool onlyThisUserMayWrite(const QString& folder) {
    struct stat file {};
    return stat(QFile::encodeName(folder).constData(), &file) == 0 && S_ISDIR(file.st_mode) &&
           file.st_uid == geteuid() && (file.st_mode & (S_IWGRP | S_IWOTH)) == 0 && foldersAboveKeepTheirNames(folder);
}

QString userName() {
    const passwd* user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
}

namespace {

bool makeFolder(const QString& path, mode_t mode) {
    const QFileInfo folder(QDir::cleanPath(QDir(path).absolutePath()));
    if (folder.isDir())
        return true;
    if (!makeFolder(folder.path(), mode))
        return false;
    const QByteArray name = QFile::encodeName(folder.filePath());
    if (::mkdir(name.constData(), mode) != 0) {
        // What errno says is the operator's reason: a file in the folder's place is no folder.
        if (errno != EEXIST)
            return false;
        const bool isFolder = QFileInfo(folder.filePath()).isDir();
        errno = isFolder ? 0 : ENOTDIR;
        return isFolder;
    }
    // The umask can only take away from what is asked, and the mode is set again all the same.
    return ::chmod(name.constData(), mode) == 0;
}

} // namespace

bool makePrivateFolder(const QString& path) {
    return makeFolder(path, S_IRWXU);
}

bool makeFolderThatOnlyItsOwnerWrites(const QString& path) {
    return makeFolder(path, S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
}

void removeUnfinishedWrites(const QString& path) {
    const QFileInfo file(path);
    const QString passing = passingNameOf(file);
    const QDir folder(file.absolutePath(), {}, QDir::Name, QDir::Files | QDir::Hidden);
    for (const QString& name : folder.entryList()) {
        // Named as QTemporaryFile names it: the pattern's X's become as many letters or digits.
        if (name.size() != passing.size() || !name.startsWith(passing.chopped(6)))
            continue;
        const QString left = folder.filePath(name);
        const int descriptor = ::open(QFile::encodeName(left).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && isSameFile(descriptor, left))
            ::unlink(QFile::encodeName(left).constData());
        ::close(descriptor);
    }
}

bool removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return errno == ENOENT;
    return syncFolder(QFileInfo(path).absolutePath());
}

namespace {

/// The name in the system's abstract namespace of sockets that stands for a file's path, whatever becomes of the file:
/// one folder reached by two paths gives one name.
QByteArray abstractNameOf(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QDir(folder).filePath(file.fileName())), QCryptographicHash::Sha256)
            .toHex();
    return QByteArray(1, '\0') + "file-lock-" + digest;
}

/// A socket bound to the name; -1, with errno EADDRINUSE when another process holds it.
int bindName(const QByteArray& name) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(static_cast<void*>(address.sun_path), name.constData(), static_cast<size_t>(name.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(name.size()));
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

QString lockFailure(const QString& path, int error) {
    const QString reason = reasonOf(error);
    return "no se puede tomar " + QFileInfo(path).absoluteFilePath() + ": " +
           (reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : reason);
}

} // namespace

LockAttempt FileLock::take(const QString& path) {
    // The file can be deleted, or made again, under a process that holds it; the name that its path gives cannot.
    // The folder is looked up first, so that one folder reached by two paths gives one name.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return {std::nullopt, lockFailure(path, ENOENT)};
    const int name = bindName(abstractNameOf(path));
    if (name < 0)
        return {std::nullopt, errno == EADDRINUSE ? QString() : lockFailure(path, errno)};
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        const int error = errno;
        ::close(name);
        return {std::nullopt, lockFailure(path, error)};
    }
    // One open file's, not the process's: two holders in one process are kept apart too.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        ::close(name);
        return {};
    }
    return {FileLock(descriptor, name), {}};
}

void FileLock::release() {
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
    if (name_ >= 0)
        ::close(std::exchange(name_, -1));
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        name_ = std::exchange(other.name_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyFile(const QString& source, const QString& destination) {
    QFile file(source);
    return file.open(QIODevice::ReadOnly) && writeWholeFile(destination, file.readAll());
}

bool renameToBackup(const QString& path) {
    const QFileInfo file(path);
    return QFile::rename(path, file.dir().filePath(file.completeBaseName() + ".bak"));
}

QString withExtension(const QString& path, const QString& extension) {
    const QString name = path.trimmed();
    const QString ending = '.' + extension.trimmed();
    return name.endsWith(ending, Qt::CaseInsensitive) ? name : name + ending;
}

std::vector<DirectoryEntry> listFiles(const QString& pattern) {
    const QFileInfo wanted(pattern);
    std::vector<DirectoryEntry> entries;
    for (const QFileInfo& file :
         wanted.dir().entryInfoList({wanted.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        entries.push_back({file.fileName(), file.size(), file.lastModified()});
    return entries;
}

QString getTempDir() {
    static const QTemporaryDir folder(QDir::temp().filePath(programName() + "-XXXXXX"));
    return folder.isValid() ? folder.path() + '/' : QString();
}

QString getTempFile(const QString& extension) {
    if (getTempDir().isEmpty())
        return {};
    QTemporaryFile file(getTempDir() + temporaryPrefix() + "XXXXXX." + extension.trimmed());
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

void cleanTempFiles() {
    if (getTempDir().isEmpty())
        return;
    for (const DirectoryEntry& entry : listFiles(getTempDir() + temporaryPrefix() + '*'))
        QFile::remove(getTempDir() + entry.name);
}

bool runCommandLine(const QString& commandLine) {
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::execute(program, arguments) == 0;
}

bool openOnDesktop(const QString& path) {
    // An absolute path cannot be taken for an option or an address.
    const QFileInfo file(path);
    return file.exists() && QProcess::startDetached("xdg-open", {file.absoluteFilePath()});
}

QString rtfToPdf(const QString& path) {
    const QFileInfo document(path.trimmed());
    if (!document.isFile() || document.suffix().toLower() != "rtf" || getTempDir().isEmpty())
        return {};
    const QString pdf = getTempDir() + document.completeBaseName() + ".pdf";
    QFile::remove(pdf);
    // With a profile of its own it does not depend on a word processor that the user has open.
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(getTempDir() + "office").toEncoded();
    QProcess::execute("soffice", {profile, "--headless", "--convert-to", "pdf", "--outdir", getTempDir(),
                                  document.absoluteFilePath()});
    return QFile::exists(pdf) ? pdf : QString();
}

} // namespace os
