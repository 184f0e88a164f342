#include "pos/sale/completion/remembered_confirmation.hpp"

#include "pos/till/wording.hpp"

#include <QUrl>

#include <mutex>
#include <optional>

namespace pos {
namespace {

// A confirmation is a line "venta TICKAA 25 STAMP", its stamp "-" while it has none, followed by "cortada" once it has
// been read cut short and written again, by "impresora" once the printer has failed on one of its vouchers, and by
// "papeles", which says that the lines of its papers follow, as an earlier version wrote none; a
// line "comprobante TICKAA 26 DIGEST" for each of its vouchers, its digest "-" when it has none, followed by "enviado"
// once its original is handed to the printer and by the name of the printer's job, percent-encoded, when it has one;
// and a line "papel conforme 1" or "papel recibos 2" for each copy of another paper, followed as a voucher's is. A
// file written before there were several holds a single one: the ticket and its stamp on the first line, and each
// voucher on a line of its own.
const QString saleWord = QStringLiteral("venta");
const QString voucherWord = QStringLiteral("comprobante");
const QString paperWord = QStringLiteral("papel");
const QString acknowledgmentWord = QStringLiteral("conforme");
const QString receiptsWord = QStringLiteral("recibos");
const QString sentWord = QStringLiteral("enviado");
const QString cutWord = QStringLiteral("cortada");
const QString printerWord = QStringLiteral("impresora");
const QString papersWord = QStringLiteral("papeles");
const QString none = QStringLiteral("-");

QStringList linesOf(const std::vector<RememberedConfirmation>& confirmations) {
    QStringList lines;
    for (const RememberedConfirmation& confirmation : confirmations) {
        if (!confirmation.isNamed())
            continue; // what was cut short of it goes, once it has been told
        QStringList sale{saleWord, documentName(confirmation.ticket),
                         confirmation.wentUnanswered() ? confirmation.stamp.toString(Qt::ISODate) : none};
        if (!confirmation.whole)
            sale += cutWord;
        if (confirmation.printerFailed)
            sale += printerWord;
        sale += papersWord;
        lines += sale.join(' ');
        const auto noted = [&lines](QStringList words, bool sent, const QString& job) {
            if (sent)
                words += sentWord;
            if (sent && !job.isEmpty())
                words += QString::fromLatin1(QUrl::toPercentEncoding(job));
            lines += words.join(' ');
        };
        for (const VoucherToPrint& voucher : confirmation.vouchers)
            noted({voucherWord, documentName(voucher.document), voucher.digest.isEmpty() ? none : voucher.digest},
                  voucher.sent, voucher.job);
        for (const PaperToPrint& paper : confirmation.papers)
            noted({paperWord, paper.kind == PaperToPrint::Kind::Acknowledgment ? acknowledgmentWord : receiptsWord,
                   QString::number(paper.copy)},
                  paper.sent, paper.job);
    }
    return lines;
}

/// A paper's line, from its kind's word on; empty when it names none.
std::optional<PaperToPrint> paperIn(const QStringList& words) {
    bool isCopy = false;
    const int copy = words.value(1).toInt(&isCopy);
    if ((words.value(0) != acknowledgmentWord && words.value(0) != receiptsWord) || !isCopy || copy < 1)
        return std::nullopt;
    const bool sent = words.value(2) == sentWord;
    return PaperToPrint{.kind = words.value(0) == acknowledgmentWord ? PaperToPrint::Kind::Acknowledgment
                                                                     : PaperToPrint::Kind::CollectionReceipts,
                        .copy = copy,
                        .sent = sent,
                        .job = sent ? QUrl::fromPercentEncoding(words.value(3).toLatin1()) : QString()};
}

/// The line cut short belongs to the last confirmation, unless it began another, or there was none before it. That one
/// is named when the line holds a word after its ticket's number, which is then whole, and is unnamed but for what the
/// line says of its ticket otherwise.
void readTorn(const QStringList& torn, bool sinceSeveral, std::vector<RememberedConfirmation>& confirmations) {
    const QString first = torn.value(0);
    const bool beginsWithItsWord = !first.isEmpty() && saleWord.startsWith(first);
    if (!confirmations.empty() && !(sinceSeveral && beginsWithItsWord)) {
        confirmations.back().whole = false;
        return;
    }
    const QStringList words = torn.mid(beginsWithItsWord ? 1 : 0);
    if (const std::optional<DocumentKey> key = keyInWords(words); key && words.size() > 2)
        confirmations.push_back({.ticket = *key, .whole = false});
    else
        confirmations.push_back({.whole = false, .nameBegun = words.mid(0, 2).join(' ')});
}

std::vector<RememberedConfirmation> readConfirmations(const StateFile& file) {
    std::vector<RememberedConfirmation> confirmations;
    const std::vector<QStringList> lines = file.lines();
    const bool sinceSeveral = !lines.empty() && lines[0].value(0) == saleWord;
    for (const QStringList& line : lines) {
        if (line.value(0) == paperWord) {
            if (const std::optional<PaperToPrint> paper = paperIn(line.mid(1)); paper && !confirmations.empty())
                confirmations.back().papers.push_back(*paper);
            continue;
        }
        const bool isSale = sinceSeveral ? line.value(0) == saleWord : confirmations.empty();
        const QStringList words = sinceSeveral ? line.mid(1) : line;
        const std::optional<DocumentKey> key = keyInWords(words);
        if (!key)
            continue;
        const QString last = words.value(2);
        if (isSale) {
            const QStringList marks = sinceSeveral ? words.mid(3) : QStringList();
            confirmations.push_back({.ticket = *key,
                                     .stamp = last == none ? QDateTime() : QDateTime::fromString(last, Qt::ISODate),
                                     .whole = !marks.contains(cutWord),
                                     .printerFailed = marks.contains(printerWord),
                                     .papersNoted = marks.contains(papersWord)});
        } else if (!confirmations.empty()) {
            const bool sent = sinceSeveral && words.value(3) == sentWord;
            confirmations.back().vouchers.push_back(
                {*key, last == none ? QString() : last, sent,
                 sent ? QUrl::fromPercentEncoding(words.value(4).toLatin1()) : QString()});
        }
    }
    if (const std::optional<QStringList> torn = file.tornLine())
        readTorn(*torn, sinceSeveral, confirmations);
    return confirmations;
}

using Confirmations = std::vector<RememberedConfirmation>;

/// The confirmations' lines, keyed by their tickets. The printer's thread forgets what it has printed while the till
/// remembers the next sale.
struct ConfirmationLines {
    using Record = RememberedConfirmation;
    static Confirmations read(const StateFile& file) { return readConfirmations(file); }
    static QStringList lines(const Confirmations& confirmations) { return linesOf(confirmations); }
    static const DocumentKey& key(const RememberedConfirmation& confirmation) { return confirmation.ticket; }
};

using ConfirmationsFile = RecordFile<ConfirmationLines>;

/// Changes the ticket's confirmation while the file is this thread's, and writes the file again when `change` says
/// that it changed anything. Empty when the file names no confirmation of the ticket; else whether the file holds what
/// was changed.
template <class Change>
std::optional<bool> changeConfirmation(const StateFile& file, const DocumentKey& ticket, Change change) {
    bool found = false;
    const bool written = ConfirmationsFile(file).change([&](Confirmations& confirmations) {
        const auto confirmation = std::ranges::find(confirmations, ticket, &RememberedConfirmation::ticket);
        found = confirmation != confirmations.end();
        return found && change(confirmations, confirmation);
    });
    return found ? std::optional(written) : std::nullopt;
}

} // namespace

StateFile confirmationsFile(const Context& context) {
    return {context, Remembered::Confirmations};
}

bool rememberConfirmation(const StateFile& file, const RememberedConfirmation& confirmation) {
    return ConfirmationsFile(file).remember(confirmation);
}

std::vector<RememberedConfirmation> recallConfirmations(const StateFile& file) {
    return ConfirmationsFile(file).recall();
}

bool rememberAgain(const StateFile& file) {
    return ConfirmationsFile(file).change([](const Confirmations&) { return true; });
}

bool forgetConfirmation(const StateFile& file, const DocumentKey& ticket) {
    return ConfirmationsFile(file).forget(ticket);
}

namespace {

/// What the confirmation notes of one voucher or paper: whether it was handed over, and under which job.
struct Note {
    bool& sent;
    QString& job;
};

std::optional<Note> noteOf(RememberedConfirmation& confirmation, const Printout& printout) {
    if (const auto* voucher = std::get_if<DocumentKey>(&printout)) {
        const auto found = std::ranges::find(confirmation.vouchers, *voucher, &VoucherToPrint::document);
        return found != confirmation.vouchers.end() ? std::optional<Note>({found->sent, found->job}) : std::nullopt;
    }
    const auto& paper = std::get<PaperToPrint>(printout);
    const auto found = std::ranges::find_if(confirmation.papers,
                                            [&paper](const PaperToPrint& each) { return each.isTheSameAs(paper); });
    return found != confirmation.papers.end() ? std::optional<Note>({found->sent, found->job}) : std::nullopt;
}

/// Forgets the voucher or the paper; false when the confirmation did not name it.
bool erase(RememberedConfirmation& confirmation, const Printout& printout) {
    if (const auto* voucher = std::get_if<DocumentKey>(&printout))
        return std::erase_if(confirmation.vouchers,
                             [&](const VoucherToPrint& each) { return each.document == *voucher; }) > 0;
    const auto& paper = std::get<PaperToPrint>(printout);
    return std::erase_if(confirmation.papers, [&](const PaperToPrint& each) { return each.isTheSameAs(paper); }) > 0;
}

} // namespace

bool changeNote(const StateFile& file, const DocumentKey& ticket, const Printout& printout,
                const std::function<void(PrintoutNote&)>& change) {
    bool named = false;
    const std::optional<bool> written =
        changeConfirmation(file, ticket, [&](Confirmations&, Confirmations::iterator confirmation) {
            const std::optional<Note> note = noteOf(*confirmation, printout);
            named = note.has_value();
            if (named) {
                PrintoutNote changed{
                    .sent = note->sent, .job = note->job, .printerFailed = confirmation->printerFailed};
                change(changed);
                note->sent = changed.sent;
                note->job = changed.job;
                confirmation->printerFailed = changed.printerFailed;
            }
            return named;
        });
    return named && written.value_or(false);
}

bool rememberSent(const StateFile& file, const DocumentKey& ticket, const Printout& printout, const QString& job,
                  report::PrintedAs copy) {
    // Every confirmation whose vouchers are printed is remembered first: one that cannot be read may be read again at
    // the next start. The file is written even when it said so already, as of a copy: one that could not be forgotten
    // once printed would be printed again at every start.
    return changeNote(file, ticket, printout, [&](PrintoutNote& note) {
        // A copy's job tells only of the copy: the original came out, or may have, whether the copy does or not.
        if (copy == report::PrintedAs::Original) {
            note.sent = true;
            note.job = job;
        }
    });
}

void rememberPrinterFailure(const StateFile& file, const DocumentKey& ticket, const Printout& printout,
                            report::PrintedAs copy) {
    // Should it fail, the next start tells of the sale as of one that the program left unprinted.
    std::ignore = changeNote(file, ticket, printout, [&](PrintoutNote& note) {
        note.printerFailed = true;
        // An original that the printer could not print did not come out: the next start prints it as the original.
        if (copy == report::PrintedAs::Original) {
            note.sent = false;
            note.job.clear();
        }
    });
}

void rememberInDoubt(const StateFile& file, const DocumentKey& ticket, const Printout& printout) {
    std::ignore = changeNote(file, ticket, printout, [](PrintoutNote& note) { note.printerFailed = true; });
}

void forgetPrinted(const StateFile& file, const DocumentKey& ticket, const Printout& printout) {
    std::ignore =
        changeConfirmation(file, ticket, [&](Confirmations& confirmations, Confirmations::iterator confirmation) {
            if (!erase(*confirmation, printout))
                return false;
            if (confirmation->vouchers.empty() && confirmation->papers.empty())
                confirmations.erase(confirmation);
            return true;
        });
}

} // namespace pos
