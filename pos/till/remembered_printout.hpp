#pragma once
#include "ground/report/document.hpp"
#include "ground/report/printer.hpp"
#include "pos/till/state_files.hpp"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pos {

struct Till;

/// What a till notes, in one of its state files, of a document that it remembers from before the act that it prints
/// until it is printed: a till that stops in between, or whose printer can no longer tell what became of it, prints it
/// again by the one rule of original or copy (`report::printedAgainAs`).
struct PrintoutNote {
    bool sent = false; ///< its original handed to the printer, which may have printed it before the till stopped
    QString job; ///< by which the printer can tell whether the original came out, once sent; blank where it cannot
    bool printerFailed = false; ///< the printer failed on it, or could no longer tell whether it came out

    friend bool operator==(const PrintoutNote&, const PrintoutNote&) = default;
};

/// The words that write a note: "enviado" once its original is handed over, else "-"; "impresora" once the printer
/// has failed on it, else "-"; and the name of the printer's job, percent-encoded, when it has one.
[[nodiscard]] QStringList wordsOf(const PrintoutNote& note);
/// The note that those words write, from the first of them on: one of nothing handed over when there are none.
[[nodiscard]] PrintoutNote noteIn(const QStringList& words);

/// What the printer told, asked once at a start, of each job under which a remembered document was handed over.
using PrinterOutcomes = std::map<QString, report::Printer::Outcome>;

/// Asks the till's printer, in one question, what became of every document noted as handed over under a job's name.
[[nodiscard]] PrinterOutcomes askPrinterAbout(Till& till, const std::vector<PrintoutNote>& notes);
/// The same of records that each hold the `note` of their document.
template <class Record>
requires requires(const Record& record) {
    record.note;
}
[[nodiscard]] PrinterOutcomes askPrinterAbout(Till& till, const std::vector<Record>& records) {
    std::vector<PrintoutNote> notes;
    for (const Record& record : records)
        notes.push_back(record.note);
    return askPrinterAbout(till, notes);
}

/// What a file of remembered printouts holds, and what the printer tells of them, asked once: for a start to tell of
/// each.
template <class Record>
struct Recalled {
    std::vector<Record> records;
    PrinterOutcomes outcomes;
};

/// The records recalled from `file`, and what the printer tells of them; none, and the file forgotten, when it holds
/// nothing whole. In a folder that proves nothing, each is one that may have come out.
template <class Record>
[[nodiscard]] std::optional<Recalled<Record>> askedAbout(Till& till, const StateFile& file,
                                                         std::vector<Record> records) {
    if (records.empty()) {
        file.forget();
        return std::nullopt;
    }
    // Whoever else may write in the folder may have written the file: nothing in it shows that a document never came
    // out, and each is printed again as one that may have.
    if (file.provesNothing()) {
        for (Record& record : records)
            record.note = {.sent = true, .printerFailed = record.note.printerFailed};
    }
    PrinterOutcomes outcomes = askPrinterAbout(till, records);
    return Recalled<Record>{std::move(records), std::move(outcomes)};
}

/// The records of a file of remembered printouts, a line each, that `recordIn` reads from a line's words, each an
/// optional record. The line that a stop cut short gives its record from its first `naming(words)` words, which name
/// it, as one that may have been handed over: what the rest said of it is not known.
template <class Record, class RecordIn, class Naming>
[[nodiscard]] std::vector<Record> recordsOfLines(const StateFile& file, RecordIn recordIn, Naming naming) {
    std::vector<Record> records;
    for (const QStringList& words : file.lines()) {
        if (std::optional<Record> record = recordIn(words))
            records.push_back(*std::move(record));
    }
    if (const std::optional<QStringList> torn = file.tornLine()) {
        if (std::optional<Record> record = recordIn(torn->mid(0, naming(*torn)))) {
            record->note = {.sent = true};
            records.push_back(*std::move(record));
        }
    }
    return records;
}

/// The format of a file of remembered printouts, a line each, for `RecordFile`: `readAll` reads them, `lineOf` writes
/// one, and `keyOf` tells one from another.
template <class Of, auto readAll, auto lineOf, auto keyOf>
struct PrintoutLines {
    using Record = Of;
    static std::vector<Of> read(const StateFile& file) { return readAll(file); }
    static QStringList lines(const std::vector<Of>& records) {
        QStringList lines;
        for (const Of& record : records)
            lines += lineOf(record);
        return lines;
    }
    static QString key(const Of& record) { return keyOf(record); }
};

/// A file of remembered printouts of the format `Lines`, whose records each hold the note of their document.
template <class Lines>
class PrintoutFile : public RecordFile<Lines> {
public:
    using Record = typename Lines::Record;
    using RecordFile<Lines>::RecordFile;
    using RecordFile<Lines>::forget;

    /// Changes the note of the record of that key, as the printer's thread tells what became of its document: false
    /// when it could not be written, or the file holds no such record.
    bool changeNote(const QString& key, const std::function<void(PrintoutNote&)>& change) const {
        return this->changeOne(key, [&](Record& each) { change(each.note); });
    }
    bool changeNote(const Record& record, const std::function<void(PrintoutNote&)>& change) const {
        return changeNote(Lines::key(record), change);
    }
    /// False when it is still remembered.
    bool forget(const Record& record) const { return forget(Lines::key(record)); }
};

/// Whether the document noted so is printed again as its original or as a copy, by the one rule: as the original only
/// when it was never handed over, or the printer proves that it never came out.
[[nodiscard]] report::PrintedAs printedAgainAs(const PrintoutNote& note, const PrinterOutcomes& outcomes);

/// What the operator reads of the papers of one act that are printed again, each as `printedAgainAs` says: "Se
/// imprimen sus comprobantes.", or copies of those that may have come out. `noun` names one paper, "comprobante",
/// `plural` more than one when it is not the noun and an "s", and the act prints `of` of them, of which these are left.
[[nodiscard]] QString printedAgainSaid(const std::vector<report::PrintedAs>& printed, const QString& noun, int of,
                                       const QString& plural = {});

/// A document that the till remembers until it is printed, and how its record notes what becomes of it.
struct RememberedPrintout {
    QString named;  ///< as the boxes name it: "el comprobante 1 del retiro de $ 500,00 de la sesión 202603160020"
    StateFile file; ///< that holds its record
    /// What the operator must know of the act that prints it whatever becomes of it: "La sesión quedó cerrada: no la
    /// cierre otra vez."; blank when nothing.
    QString standing;
    /// Changes the document's note in its record, and writes the file again: false when it could not be written, or
    /// no longer names the document.
    std::function<bool(const std::function<void(PrintoutNote&)>& change)> note;
    /// Forgets the document, once it is printed.
    std::function<void()> forget;
    /// Hands it to the printer again, as a copy, while the till runs.
    std::function<void(Till& till)> again;
    /// The job under which its original may have been handed over before, of which the printer could not tell then
    /// (`report::Printer::Watch::handedBefore`): `handedBefore(note)` of the note that it is printed again by.
    QString handedBefore{};
};

/// The job under which the document noted so may have been handed over: blank when it never was.
[[nodiscard]] inline QString handedBefore(const PrintoutNote& note) {
    return note.sent ? note.job : QString();
}

/// Hands a remembered document to the till's printer without waiting for it (`report::printLater`). An original is
/// noted as handed over, with the name of its job, on the printer's thread at the last moment before it may come out,
/// and one that cannot be noted is not handed over; a copy's job tells only of the copy, as the original came out, or
/// may have. It is forgotten once printed. One on which the printer fails is noted so, as one that did not come out;
/// one of which the printer can no longer tell whether it came out is told and printed again at once as a copy, while
/// the till runs, and else at the next start. One that waits, in a queue that is stopped or for a print server that
/// does not answer, is told as a voucher is.
void printRemembered(Till& till, const report::Document& document, report::PrintedAs printed,
                     const RememberedPrintout& printout);

} // namespace pos
