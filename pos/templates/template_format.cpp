/*
 * Reads the lines of a print template and turns their values into printer bytes. readLines() cuts
 * the file into lines, item() and value() split a line into its key and its text, and names()
 * compares the key with a keyword, which must be in lower case because keys come out that way.
 * Decoder::encodeValue() then puts field texts in place of bracketed codes, asking its two
 * callbacks for the field and for its text.
 */
#include "pos/templates/template_format.hpp"

#include "ground/core/code_page.hpp"
#include "pos/till/print_job.hpp"

namespace pos::templates {
namespace {

constexpr qsizetype linesRead = 99;
constexpr qsizetype codeDigits = 3;
constexpr int largestByte = 255;

QStringView trimmed(QStringView line) {
    return line.trimmed();
}

/// The code that the up to three characters after an opening bracket begin with.
int codeAt(QStringView value, qsizetype opening) {
    // "[12    ]" gives 12 and "[1234]" gives 123. Callers ask digitAfter() first, so at least one
    // digit is there.
    int code = 0;
    for (qsizetype at = opening + 1; at < value.size() && at <= opening + codeDigits && value[at].isDigit(); ++at)
        code = code * 10 + value[at].digitValue();
    return code;
}

// isDigit() also accepts the digits of other scripts, so the last test keeps to ASCII.
bool digitAfter(QStringView value, qsizetype at) {
    return at + 1 < value.size() && value[at + 1].isDigit() && value[at + 1].unicode() < 128;
}

} // namespace

QStringList readLines(const QByteArray& file) {
    QStringList lines;
    for (QByteArray raw : file.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = text::fromCodePage1252(raw);
        // A line of 300 characters counts as three, of 140, 140 and 20; one of exactly 140, or an
        // empty one, counts as one.
        for (qsizetype from = 0; lines.size() < linesRead; from += lineWidth) {
            lines.append(line.mid(from, lineWidth));
            if (from + lineWidth >= line.size())
                break;
        }
        if (lines.size() == linesRead)
            break;
    }
    return lines;
}

bool isIgnored(QStringView line) {
    const QStringView text = trimmed(line);
    return text.isEmpty() || text.startsWith(u"//");
}

bool isSectionMarker(QStringView line) {
    const QStringView text = trimmed(line);
    return text.startsWith('[') && text.endsWith(']') && !text.contains('=');
}

bool isEntry(QStringView line) {
    return line.contains('=');
}

QString item(QStringView line) {
    const QStringView text = trimmed(line);
    if (isSectionMarker(text))
        return text.sliced(1).chopped(1).toString().toLower();
    if (const qsizetype equals = text.indexOf('='); equals >= 0)
        return text.first(equals).trimmed().toString().toLower();
    return {};
}

QString value(QStringView line) {
    const QStringView text = trimmed(line);
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    QString after = text.sliced(equals + 1).toString();
    while (after.endsWith(' '))
        after.chop(1);
    return after;
}

bool names(QStringView line, QStringView keyword) {
    const QString name = item(line);
    return !name.isEmpty() && name.startsWith(keyword);
}

bool isHeaderMarker(QStringView line) {
    return line.contains(u"[Cabezal]", Qt::CaseInsensitive);
}

bool isLinesMarker(QStringView line) {
    // The accented spelling was typed in code page 437, where the "í" is the byte that Windows-1252 reads as "¡".
    return names(line, u"lineas") || names(line, u"l\u00A1neas");
}

bool isOneCopyOnly(QStringView line) {
    return names(line, u"unavia") || names(line, u"unav\u00EDa");
}

QByteArray printerCommandBytes(QStringView value) {
    const QStringView text = trimmed(value);
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        if (character == ' ')
            continue;
        if (character != '\\') {
            bytes += text::toCodePage1252(QStringView(&character, 1));
            continue;
        }
        int byte = 0;
        qsizetype next = at + 1;
        // The number stops growing at 256, so a long run of digits cannot overflow and is still
        // known to be past a byte.
        for (; next < text.size() && text[next].isDigit(); ++next)
            byte = std::min(byte * 10 + text[next].digitValue(), largestByte + 1);
        if (byte <= largestByte)
            bytes += static_cast<char>(byte);
        // Whatever follows the digits up to the next blank is dropped: "\27E" sends only 27, while
        // "\27 E" sends both.
        while (next < text.size() && text[next] != ' ')
            ++next;
        at = next;
    }
    return bytes;
}

QByteArray Decoder::encodeValue(QStringView value, bool inLinesPart) const {
    QStringView text = value;
    while (text.endsWith(' '))
        text.chop(1);
    // Four blanks get past the template printer's tests for short or empty texts, so a numbered
    // entry with nothing after its "=" prints a blank line.
    if (text.isEmpty())
        return "    ";

    QByteArray printed;
    const auto blanks = [&printed](qsizetype count) { printed.append(std::max<qsizetype>(count, 0), ' '); };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        if (character == '[' && digitAfter(text, at)) {
            // field() must be called before evaluate(): the template printer notes in it which row
            // the expression's bare names refer to. An unknown code prints nothing and takes no
            // room.
            if (const std::optional<Field> found = field(codeAt(text, at))) {
                if (hiding && found->mayHide)
                    blanks(found->width);
                else
                    printed += text::toCodePage1252(evaluate(*found));
            }
            at = text.indexOf(']', at);
        } else if (character == '(' && digitAfter(text, at)) {
            // A code in round brackets only leaves the field's room: "(12)" for a field of width 8
            // prints 8 blanks.
            if (const std::optional<Field> found = field(codeAt(text, at)))
                blanks(found->width);
            at = text.indexOf(')', at);
        } else if (character == '(') {
            const qsizetype closing = text.indexOf(')', at);
            // "(abc)" prints as 5 blanks, brackets included; without a closing bracket only the
            // "(" becomes a blank and the rest prints.
            blanks(closing < 0 ? 1 : closing - at + 1);
            if (closing >= 0)
                at = closing;
        } else if (character == ')' || character == ']') {
            blanks(1);
        } else {
            printed += text::toCodePage437(QStringView(&character, 1));
        }
        if (at < 0) // a reference that is never closed takes the rest of the line
            break;
    }
    if (inLinesPart && PrintJob().text(printed).isBlank())
        printed.clear();
    return printed;
}

QString fieldReference(int code, int width) {
    const QString digits = QString::number(code);
    // The digits are never cut: code 7 of width 3 gives "[7]", and code 123 of width 4 gives
    // "[123]".
    if (width < 4)
        return '[' + digits + ']';
    return '[' + digits.leftJustified(width - 2, ' ') + ']';
}

} // namespace pos::templates
