#pragma once
#include "ground/core/context.hpp"
#include "ground/system/files.hpp"
#include "ground/system/open_folder.hpp"
#include "schema/document_key.hpp"

#include <QStringList>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace pos {

/// What a till remembers across a restart, each in a file of its own.
enum class Remembered {
    Confirmations,  ///< confirmacion-sin-respuesta-WORKSTATION.txt
    UnfinishedSale, ///< venta-sin-terminar-WORKSTATION.txt
    ServerProcess,  ///< conexion-WORKSTATION.txt
    Withdrawal,     ///< retiro-sin-imprimir-WORKSTATION.txt
    Close,          ///< cierre-sin-imprimir-WORKSTATION.txt
    OrderSlips,     ///< orden-sin-imprimir-WORKSTATION.txt
    Coupons,        ///< cupones-sin-imprimir-WORKSTATION.txt
};

/// A file in which a till keeps what it must remember across a restart, as lines of words, in the folder that the
/// setting `statefolder` names, the working folder by default. Named after the workstation, so that tills that share a
/// folder do not share the file: an ASCII capital or digit of the name stands for itself, and every other byte of it
/// becomes "_" and two hexadecimal digits ("CAJA-1" is CAJA_2D1, "CAJA_1" is CAJA_5F1), so that two names never meet,
/// not even where the file system ignores case, and none can point outside the folder.
class StateFile {
public:
    StateFile(const Context& context, Remembered what);

    /// Replaces what the file held, in a file that only the program's user may read and write, whatever the one that it
    /// replaces allowed. False when it could not be written.
    [[nodiscard]] bool write(const QStringList& lines) const;
    /// The same for what must be on the disk before the act that it tells of: that act does not go ahead when it
    /// cannot be (db::StateNotWritten).
    void writeBefore(const QStringList& lines) const;
    /// Each whole line's words; empty when there is no file, or nothing in it. A last line that has no end, as a power
    /// cut may leave it, is not among them: `tornLine()` gives what there was of it.
    [[nodiscard]] std::vector<QStringList> lines() const;
    /// The words of the line cut short in which the file ends, none when it was cut before its first word, as a file
    /// left empty is: the till never writes one. Empty when the file is whole, or there is none.
    [[nodiscard]] std::optional<QStringList> tornLine() const;
    /// What lies under the file's name when the program did not write it, a link, a pipe, another's file, one that
    /// others may write or one longer than any it writes, named for the technician:
    /// "confirmacion-sin-respuesta-CAJA1.txt es un enlace". Such a file is read as holding nothing. Blank when the file
    /// is the program's, or there is none.
    [[nodiscard]] QString refused() const;
    /// Whether the folder of the file is one that others may write in, or another's: nothing that a file there says
    /// proves then that what it tells of never came out, and what it names is printed again as a copy.
    [[nodiscard]] bool provesNothing() const;
    /// That the file cannot be written, naming it, for the technician.
    [[nodiscard]] QString unwritten() const;
    /// Why the act that the file was to tell of did not go ahead, for the technician, and what became of what the
    /// program was doing, when not what it did not do.
    [[noreturn]] void refuseUnwritten(const QString& aftermath = {}) const;
    /// True once there is no file, nor will be after a power cut.
    bool forget() const;
    /// Held by one process at a time, named by a file of its own beside this one ("conexion-CAJA1.lock"), until it
    /// ends, whatever becomes of that file.
    [[nodiscard]] os::LockAttempt lock() const;

    /// Takes away what a write of the file that was stopped half-way left beside it.
    void clearUnfinishedWrites() const;

private:
    /// Read by the one reader of a folder that another may write, within a bound of what a till writes there.
    [[nodiscard]] os::OwnFileContent read() const;

    QString path_;
};

/// A state file of records, changed in turns by every thread of the program, as the printer's thread notes a document
/// as handed over while the till remembers another. `Format` reads the records of the file (`read`), gives the lines
/// that write them (`lines`) and the key that tells one record from another (`key`).
template <class Format>
class RecordFile {
public:
    using Record = typename Format::Record;

    explicit RecordFile(const StateFile& file) : file_(file) {}

    /// Each one remembered, oldest first.
    [[nodiscard]] std::vector<Record> recall() const {
        const std::scoped_lock turn(turns());
        return Format::read(file_);
    }
    /// Writes the file again with what `change` made of its records, when it says that it changed anything; a file
    /// with no record left is forgotten. False when it could not be written.
    template <class Change>
    bool change(Change change) const {
        const std::scoped_lock turn(turns());
        std::vector<Record> records = Format::read(file_);
        if (!change(records))
            return true;
        const QStringList lines = Format::lines(records);
        return lines.isEmpty() ? file_.forget() : file_.write(lines);
    }
    /// In place of one of the same key.
    [[nodiscard]] bool remember(const Record& record) const {
        return change([&](std::vector<Record>& records) {
            std::erase_if(records, [&](const Record& each) { return Format::key(each) == Format::key(record); });
            records.push_back(record);
            return true;
        });
    }
    /// False when it is still remembered.
    template <class Key>
    bool forget(const Key& key) const {
        return change([&](std::vector<Record>& records) {
            return std::erase_if(records, [&](const Record& each) { return Format::key(each) == key; }) != 0;
        });
    }

    /// Changes the record of that key with `change`, and writes the file again: false when it could not be written, or
    /// holds no record of that key.
    template <class Key, class Change>
    bool changeOne(const Key& key, Change change) const {
        bool found = false;
        const bool written = this->change([&](std::vector<Record>& records) {
            const auto record =
                std::ranges::find_if(records, [&](const Record& each) { return Format::key(each) == key; });
            found = record != records.end();
            if (found)
                change(*record);
            return found;
        });
        return found && written;
    }

private:
    static std::mutex& turns() {
        static std::mutex turns;
        return turns;
    }

    const StateFile& file_;
};

/// Takes away what the writes of the workstation's files that were stopped half-way left in their folder: a till that
/// starts is the only writer of its files.
void clearUnfinishedWrites(const Context& context);

/// What the till must tell at its start of the folder of its files: that it is another user's, or that others may write
/// in it, as any of them could put there a file that tells of a sale that never was, or of one whose vouchers were
/// printed; and which of its files there the program did not write. None when only its owner may write there, and
/// every file in it is the program's.
QStringList stateFolderWarnings(const Context& context);

/// Whether a file's name, in any case, is that of a file that a till keeps, whatever its workstation and its folder:
/// one that no export may write.
bool isStateFileName(const QString& fileName);

/// The document that the first two words of a line of such a file name, as `documentName` writes it: "TICKAA 32".
/// Empty when they name none.
std::optional<DocumentKey> keyInWords(const QStringList& words);

} // namespace pos
