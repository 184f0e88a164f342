#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace os {

class OpenFolder;

/// A file that shows in its folder only once it is written whole and is on the disk, under a name that no file had:
/// a process killed, or a machine stopped, while it was written leaves nothing that looks like a finished file.
///
/// Where the folder's file system can hold a file without a name, it has none until it is finished, and a kill leaves
/// nothing at all. Elsewhere, or when it must leave a trace (`Trace::Kept`), it is written under a hidden passing name,
/// ".<stem>-<random>.part", or ".<owner>~<stem>-<random>.part" for a writer that names itself, locked by its writer
/// while it lives, which it gives up in the same instant as it takes its own: a passing file that its writer left
/// proves that its document never showed under a name of its own. `removeUnfinishedFiles` empties those whose writer
/// has gone and keeps them, for a week, under the same name ending in ".gone", the proof that outlives them. A file
/// system that cannot rename without replacing gives a file its own name as a second one, and then takes the passing
/// name away: there the passing name first ends in ".naming", which proves nothing, so that a writer killed between
/// the two leaves no proof of a document that showed. Not even when it is the file's only name: a writer killed just
/// before the second name leaves it so, and so does one killed just after, once a spooler has taken the document under
/// its own, and nothing on the disk tells the two apart. The next start takes it away, and its document is told as
/// unknown.
///
/// Everything is done in the folder that is open, by its descriptor: whoever renames it away, or puts another in its
/// place, has nothing written in his.
///
///     NewFile file(folder, "informe");
///     if (file.isOpen() && write(file.content()))
///         taken = file.finish([&](int copy) { return "informe-" + QString::number(copy) + ".pdf"; });
class NewFile {
public:
    /// Whether a writer that is killed leaves a passing file behind, where the file system could do without one.
    enum class Trace { Spared, Kept };

    /// Starts a file in `folder`. `owner`, of letters and digits, names the writer in the passing name.
    NewFile(const OpenFolder& folder, const QString& stem, Trace trace = Trace::Spared, const QString& owner = {});
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    /// Takes away an unfinished file's passing name, unless it keeps a trace and `naming` heard of a name: a file that
    /// could not take it never came out, as what was left of it shows.
    ~NewFile();

    [[nodiscard]] bool isOpen() const { return content_.isOpen(); }
    /// Where what the file holds is written.
    QIODevice& content() { return content_; }
    /// The file's passing name in its folder, as a trace of it holds it; blank when it has none.
    [[nodiscard]] QString passingName() const;

    /// Puts what was written on the disk, then gives it the first free name in the folder of `nameOfCopy(1)`,
    /// `nameOfCopy(2)`, …, without ever taking the place of a file, not even of one that another process names at the
    /// same instant. `naming` hears each free name just before the file tries to take it, the last step before the
    /// file shows, and may stop it there; it hears another only when another process took that one in between. The
    /// name that it took; nothing when it could not be written or named, or `naming` stopped it.
    [[nodiscard]] std::optional<QString> finish(const std::function<QString(int copy)>& nameOfCopy,
                                                const std::function<bool(const QString& name)>& naming = {});

private:
    enum class Naming { Taken, TakenByAnother, Failed };

    bool startUnnamed();
    bool startPassing(const QString& stem, const QString& owner);
    Naming take(const QString& name);
    /// Gives the file a second name, then takes the passing one away, where it cannot be renamed without replacing.
    Naming linkAndUnname(const QString& name);
    bool renamePassing(const QString& to);

    int folder_; ///< the folder's descriptor, which the folder that was given holds open
    Trace trace_;
    QString passing_;    ///< blank while the file has no name
    bool heard_ = false; ///< `naming` took a name, which a note may hold
    int descriptor_ = -1;
    QFile content_;
    bool finished_ = false;
};

/// Empties the passing files of `NewFile` that writers killed or stopped left in the folder, of no owner or of `owner`,
/// and gives each the name that says that it is gone; takes away those gone for more than a week, whoever left them.
/// Those that are being written stay, and those of other owners, each of which its own owner is to see first. Only the
/// program's own files are touched, never through a link: what else lies under such a name is left as it is.
void removeUnfinishedFiles(const OpenFolder& folder, const QString& owner = {});

/// The names in the folder of passing files that are links, to anywhere or to a file of another name, and those of what
/// was kept of them that are links to anywhere: put there to have a file of the shop's emptied, they are nobody's
/// trace. The folder is listed once, and only what may be emptied is looked at, so that however many files it keeps the
/// start does not wait on them.
[[nodiscard]] QStringList linksUnderPassingNames(const QString& folder);

/// Whether the folder holds that passing file of `NewFile`, left by a writer that has gone, or what
/// `removeUnfinishedFiles` kept of it, and it is this program's user's, in a folder that nobody else may write in: a
/// trace of the writer's own that its document never came out.
[[nodiscard]] bool holdsUnfinishedFile(const QString& folder, const QString& passingName);

} // namespace os
