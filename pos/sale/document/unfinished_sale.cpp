#include "pos/sale/document/unfinished_sale.hpp"

#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"

namespace pos {

namespace {

/// Follows the sale's session on the line of a sale voided at a login.
const QString voidedWord = QStringLiteral("anulada");
/// Begins the line of a number being drawn for a sale. Written before the draw commits, it tells of a draw that may
/// never have, whose number may then be another till's sale by now: it names no sale of this till's.
const QString drawingWord = QStringLiteral("numerando");

/// What the file says of the sale.
struct Note {
    UnfinishedSale sale;
    bool drawing = false;
};

QString lineOf(const Note& note) {
    QStringList words{documentName(note.sale.key), note.sale.session};
    if (note.sale.voided)
        words += voidedWord;
    if (note.drawing)
        words.prepend(drawingWord);
    return words.join(' ');
}

StateFile fileOf(const Context& context) {
    return {context, Remembered::UnfinishedSale};
}

bool write(const Context& context, const Note& note) {
    return fileOf(context).write({lineOf(note)});
}

void writeBefore(const Context& context, const Note& note) {
    fileOf(context).writeBefore({lineOf(note)});
}

std::optional<Note> recallNote(const Context& context) {
    const std::vector<QStringList> lines = fileOf(context).lines();
    if (lines.empty())
        return std::nullopt;
    const bool drawing = lines[0].value(0) == drawingWord;
    const QStringList words = drawing ? lines[0].mid(1) : lines[0];
    const std::optional<DocumentKey> key = keyInWords(words);
    if (!key)
        return std::nullopt;
    return Note{{*key, words.value(2), words.value(3) == voidedWord}, drawing};
}

} // namespace

bool rememberUnfinished(const Context& context, const UnfinishedSale& sale) {
    return write(context, {sale});
}

void rememberFromItsNumber(const Context& context, OpenDocument& document, const QString& session) {
    document.whenDrawing = [&context, session](const DocumentKey& key) {
        writeBefore(context, {{key, session}, true});
    };
    document.whenNumbered = [&context, session](const DocumentKey& key) { writeBefore(context, {{key, session}}); };
}

std::optional<UnfinishedSale> recallUnfinished(const Context& context) {
    const std::optional<Note> note = recallNote(context);
    if (!note || note->drawing)
        return std::nullopt;
    return note->sale;
}

std::optional<DocumentKey> takeBackUnfinished(Context& context) {
    const std::optional<Note> note = recallNote(context);
    std::optional<UnfinishedSale> sale = note ? std::optional(note->sale) : std::nullopt;
    if (note && note->drawing) {
        // A draw that never committed gave the number back to its range, for any till to draw; none has yet while
        // the range has not counted up to it. The first line comes after the draw is known to have committed, so a
        // line or a header under the number is another till's.
        if (isDrawn(context, sale->key))
            std::ignore = recordUnusedNumber(context, sale->key);
    } else if (sale && !sale->voided) {
        if (voidLeftUnfinished(context, sale->key, sale->session)) {
            sale->voided = true;
            // Should the till stop before the cashier reads it, the next login tells it.
            std::ignore = write(context, {*sale});
        } else {
            std::ignore = recordUnusedNumber(context, sale->key);
        }
    }
    if (sale && sale->voided)
        return sale->key;
    forgetUnfinished(context);
    return std::nullopt;
}

void forgetUnfinished(const Context& context) {
    fileOf(context).forget();
}

} // namespace pos
