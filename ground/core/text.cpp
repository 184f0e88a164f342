/*
 * Measures, cuts, pads and wraps text in whole Unicode characters, so that a surrogate pair counts
 * once and is not split. The padding, shortening and wrapping functions build on length() for the
 * count and on cut() for the limit. None of them keeps state, and decode() turns raw bytes into
 * text.
 */
#include "ground/core/text.hpp"

#include <QStringDecoder>

#include <algorithm>

namespace text {

int length(QStringView text) {
    return static_cast<int>(std::ranges::count_if(text, [](QChar c) { return !c.isLowSurrogate(); }));
}

QString cut(const QString& text, int width) {
    // A text has at least as many UTF-16 units as characters, so one with no more units than
    // `width` surely fits.
    if (text.size() <= width)
        return text;
    qsizetype end = 0;
    for (int taken = 0; taken < width && end < text.size(); ++taken)
        end += text[end].isHighSurrogate() ? 2 : 1;
    // A high surrogate alone at the end moves `end` one past the text; left() then gives all of
    // it.
    return text.left(end);
}

QString withoutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}

bool isDigits(QStringView text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString leftAligned(const QString& text, int width, QChar fill) {
    // A negative count makes an empty fill, so a text longer than `width` is only cut.
    return cut(text, width) + QString(width - length(text), fill);
}

QString rightAligned(const QString& text, int width, QChar fill) {
    return QString(width - length(text), fill) + cut(text, width);
}

QString centred(const QString& text, int width, QChar fill) {
    // An odd fill character goes to the right: 5 characters in a width of 10 get 2 before and,
    // from leftAligned(), 3 after.
    return leftAligned(QString((width - length(text)) / 2, fill) + text, width, fill);
}

QString number(Decimal value, int width, int decimals, NumberStyle style) {
    return value.format(decimals, style).rightJustified(width);
}

QString zeroPadded(qint64 value, int width) {
    return QString("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString trimmedNumber(Decimal value, int decimals, NumberStyle style) {
    return value.rounded(decimals).toString().replace(u'.', QLatin1Char(style.decimalSign));
}

QString shortened(const QString& text, int width) {
    const QString ellipsis = "...";
    constexpr int narrowestWithEllipsis = 6;
    const QString trimmed = text.trimmed();
    if (length(trimmed) <= width || width < narrowestWithEllipsis)
        return cut(trimmed, width);
    return cut(trimmed, width - length(ellipsis)) + ellipsis;
}

QStringList applyWordWrap(const QString& text, int width) {
    QStringList lines;
    for (QString rest = text.trimmed(); !rest.isEmpty(); rest = rest.sliced(lines.last().size()).trimmed()) {
        // At least one character is taken, as the loop would not advance at a width of 0.
        const QString line = cut(rest, std::max(width, 1));
        // "one two three" at width 9 is cut to "one two t"; the next character is no blank, so the
        // line goes back to "one two".
        const bool splitsWord = line.size() < rest.size() && rest.at(line.size()) != u' ';
        const qsizetype lastBlank = line.lastIndexOf(u' ');
        lines += splitsWord && lastBlank > 0 ? line.first(lastBlank) : line;
    }
    return lines;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result becomes a QString, so this has to come before
    // hasError() is asked.
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace text
