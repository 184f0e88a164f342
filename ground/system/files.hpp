#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// Files, and the programs that work on them. Failure is a result, never an exception.
namespace os {

/// The file, folder or link that a stored path means, written with either separator and in any case; blank when none
/// does. A link to nothing is found too: writing through it would make a file wherever it points, so it is no free
/// name.
QString locate(const QString& storedPath);

/// What a system's error says of a file or folder, in the operator's words ("el disco está lleno"); blank for an error
/// that says nothing an operator can act on.
QString reasonOf(int error);

/// Creates or replaces a file, whole or not at all. A file that it replaces keeps its mode, so what the program reads
/// back as its own (`readOwnFile`) is written with `writePrivateFile`. False when it could not be written.
bool writeWholeFile(const QString& path, const QByteArray& content);

/// The same, for a file that holds a secret or that the program reads back as its own: it is its owner's alone, to
/// read and to write, whatever the file that it replaces allowed.
bool writePrivateFile(const QString& path, const QByteArray& content);

/// Whether users other than a file's owner may read it, through its group or as anybody.
bool othersMayRead(const QString& path);

/// Whether users other than a folder's or file's owner may write in it, through its group or as anybody: in a folder,
/// make, rename and replace its files.
bool othersMayWrite(const QString& path);

/// Whether only this program's user may make, rename or replace the files in a folder: it is his, neither its group
/// nor anybody may write in it, and nobody but he and the system may rename it away in any folder above it, as they
/// are theirs and nobody else may write in them, or, as the system's temporary folder, they let nobody rename what is
/// not his. What another may rename there proves nothing.
bool onlyThisUserMayWrite(const QString& folder);

/// Whether every folder above the path keeps its names, as it is written and where its links lead: whoever else may
/// write in one of them, where it does not keep him from renaming what is not his, renames the path's folder away and
/// puts his own in its place.
bool foldersAboveKeepTheirNames(const QString& path);

/// This program's user's name, as a command names him ("chown tillor"); his number when he has none.
QString userName();

/// Makes a folder, and any folder above it that is missing, that only its owner may enter, read and write, whatever
/// the umask: nobody else can then put a file of his own in the place of one that the programs write there. A folder
/// already there is left as it is. False when it could not be made.
bool makePrivateFolder(const QString& path);

/// The same for a folder that others may read, such as one whose documents a spooler takes: only its owner may make,
/// rename or replace its files.
bool makeFolderThatOnlyItsOwnerWrites(const QString& path);

/// Takes away what `writeWholeFile` left beside the file when it was stopped before it was done: its writer is gone,
/// so nothing will ever name it. What a writer is still writing stays.
void removeUnfinishedWrites(const QString& path);

/// Deletes a file, and puts its folder on the disk so that the file does not come back after a power cut. True once
/// there is no file.
bool removeFile(const QString& path);

struct LockAttempt;

/// A lock named by a file's path, which the process that took it holds until it lets it go or ends: the system lets
/// go of the locks of a process that dies, however it dies. It is held on the name, not on whatever file the name
/// points to: deleting the file, or making another in its place, takes it from nobody.
class FileLock {
public:
    /// The file is made when missing.
    static LockAttempt take(const QString& path);
    FileLock(FileLock&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)), name_(std::exchange(other.name_, -1)) {}
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    FileLock(int descriptor, int name) : descriptor_(descriptor), name_(name) {}
    void release();
    int descriptor_; ///< of the file, locked for those that see the folder from another machine
    int name_;       ///< a socket bound to a name that the path gives, which only the system can take away
};

/// What came of trying to take a lock.
struct LockAttempt {
    std::optional<FileLock> lock;
    QString failure; ///< why it could not be taken, in the operator's words; blank when another holds it
};

/// The whole content of a file; empty when it cannot be read.
QByteArray readWholeFile(const QString& path);

/// Copies a file, replacing the destination. False on failure.
bool copyFile(const QString& source, const QString& destination);

/// Gives a file the extension ".bak". False when it could not, as when that name is taken.
bool renameToBackup(const QString& path);

/// A path that ends in the extension, which is added unless it is there already in either case.
QString withExtension(const QString& path, const QString& extension);

struct DirectoryEntry {
    QString name;
    qint64 size = 0;
    QDateTime changed;
};

/// The files that match a path, whose last part may hold "*" and "?", by name and without regard to case.
std::vector<DirectoryEntry> listFiles(const QString& pattern);

/// This run's folder for temporary files, ending in a separator. Only its user can enter it, and it goes with the run.
QString getTempDir();

/// Creates an empty file of a new name in that folder and gives its path; blank on failure.
QString getTempFile(const QString& extension);

/// Deletes the files that `getTempFile` made.
void cleanTempFiles();

/// Runs a command line, without a shell, and waits for it. False when it did not start or did not succeed.
bool runCommandLine(const QString& commandLine);

/// Hands a file to the application that the desktop associates with it. False when there is no such file or desktop.
bool openOnDesktop(const QString& path);

/// Has the word processor make a temporary PDF of an RTF document and gives its path; blank on failure.
QString rtfToPdf(const QString& path);

} // namespace os
