#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace os {

/// Whether what a name holds is this program's user's regular file, of no other name, that nobody else may write:
/// anything else in a folder that another may write, a link to a file of the shop's above all, is nobody's file of the
/// program, and nothing is read or written through it, whoever wrote it last.
[[nodiscard]] bool isOwnFile(const struct stat& file);

/// What came of reading one of the program's own files from a folder that another may write in.
struct OwnFileContent {
    enum class Refusal {
        None,
        Missing,        ///< the name holds nothing: the program never wrote it, or it went since
        Link,           ///< a link, which is never followed
        NotAFile,       ///< a folder, a pipe, a device or a socket, which is never waited on
        AnotherUser,    ///< a file of another user's
        OtherNames,     ///< a file that has other names too, somebody else's or a link to one
        OthersMayWrite, ///< a file that its group, or anybody, may write, as the program never leaves one
        TooLarge,       ///< longer than anything that the program writes there
        Unreadable,     ///< a file of the program's that could not be read
    };
    QByteArray bytes; ///< the whole of it; empty when it was refused
    Refusal refusal = Refusal::None;

    [[nodiscard]] bool isRead() const { return refusal == Refusal::None; }
    /// Something is under the name that the program did not write, or cannot read: it proves nothing.
    [[nodiscard]] bool isSuspect() const { return refusal != Refusal::None && refusal != Refusal::Missing; }
};

/// What lies under the name in the operator's words ("es un enlace"); blank when it was read, or holds nothing.
[[nodiscard]] QString describe(OwnFileContent::Refusal refusal);

/// A folder, whose files are reached through its descriptor, each by its name in it and never through a link in the
/// place of one: what another may write in the folder, he may change between a look at a path and its opening.
class OpenFolder {
public:
    explicit OpenFolder(const QString& path);
    /// The folder that the descriptor holds open, which stays the caller's.
    explicit OpenFolder(int descriptor);
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
    /// Of the folder, for the calls that name a file in it.
    [[nodiscard]] int descriptor() const { return descriptor_; }
    /// Whether the path names this very folder still: one renamed away, or another, or a link to one, put in its place,
    /// is not.
    [[nodiscard]] bool isAt(const QString& path) const;
    /// Whether the folder was taken away since it was opened, and has no name any longer.
    [[nodiscard]] bool isGone() const;

    /// The names in it that end in one of the `suffixes`, hidden ones, links and whatever else included, in no order:
    /// the folder is read once and nothing in it is looked at, so that one of many files is listed at the pace of the
    /// disk.
    [[nodiscard]] QStringList namesEndingIn(const QStringList& suffixes) const;

    /// One of those names, and what the listing says it is, where the file system says it.
    struct Entry {
        enum class Kind { File, Link, Other, Unknown };
        QString name;
        Kind kind = Kind::Unknown;
    };
    /// The same, each with what the listing says of it, still without looking at any.
    [[nodiscard]] std::vector<Entry> entriesEndingIn(const QStringList& suffixes) const;

    /// What the name is, itself; nothing when it names nothing.
    [[nodiscard]] std::optional<struct stat> look(const QString& name) const;

    /// Opens one of the program's own files, no link nor anything else; -1 when it is none. It never waits: what is not
    /// a regular file is refused before it is opened, and opened without waiting should it have become one since.
    [[nodiscard]] int openOwnFile(const QString& name, int access) const;

    /// Whether the open file is, still, the program's own file that the name names.
    [[nodiscard]] bool holdsUnderItsName(int descriptor, const QString& name) const;

    /// The whole of one of the program's own files, when it is no longer than `bound`: as far as what the program
    /// writes there can reach, so that a huge file, sparse or not, is refused before a byte of it is read.
    [[nodiscard]] OwnFileContent readOwnFile(const QString& name, qint64 bound) const;

    void rename(const QString& from, const QString& to) const;
    void remove(const QString& name) const;

private:
    int descriptor_;
};

/// The one reader of every file that a program reads from a folder that another may write: `OpenFolder::readOwnFile`
/// of the file's folder, by the path of the file.
[[nodiscard]] OwnFileContent readOwnFile(const QString& path, qint64 bound);

/// The same, of a file named in the folder that the descriptor holds open.
[[nodiscard]] OwnFileContent readOwnFile(int folder, const QString& name, qint64 bound);

} // namespace os
