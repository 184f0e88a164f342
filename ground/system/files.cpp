#include "ground/system/files.hpp"

#include "ground/system/program.hpp"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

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

bool writeWholeFile(const QString& path, const QByteArray& content) {
    // Written beside its name and renamed over it: a reader never finds half of it, and a link in its place is replaced
    // rather than written through, since it may point anywhere.
    const QFileInfo wanted(path);
    QTemporaryFile file(wanted.dir().filePath('.' + wanted.fileName() + ".XXXXXX"));
    if (!file.open() || file.write(content) != content.size() || !file.flush() || fsync(file.handle()) != 0)
        return false;
    const bool replacesAFile = wanted.isFile() && !wanted.isSymLink();
    file.setPermissions(replacesAFile ? wanted.permissions() : newFilePermissions);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    // The new name is the folder's, and a power cut may take it back until the folder is on the disk too.
    return syncFolder(wanted.absolutePath());
}

std::optional<FileLock> FileLock::take(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return std::nullopt;
    // One open file's, not the process's: two holders in one process are kept apart too.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FileLock(descriptor);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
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
