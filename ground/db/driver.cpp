/*
 * Converts values between their in-memory form and the text and dates that servers exchange, and
 * builds two messages shown to a person. Outgoing, wireText() makes a text or flag acceptable, and
 * arrayText() reuses it for those kinds while writing numbers and moments itself. Incoming,
 * fromWireText() and fromWireDate() undo this. emptyDate() ties both directions together: a blank
 * date is written as that day and read back as blank.
 */
#include "ground/db/driver.hpp"

#include "ground/core/text.hpp"

#include <array>
#include <charconv>

namespace db {

QDate emptyDate() {
    static const QDate date(1753, 1, 1);
    return date;
}

Value blankOf(Kind kind) {
    switch (kind) {
    case Kind::Text:
    case Kind::LongText: return QString();
    case Kind::Flag: return false;
    case Kind::Date: return QDate();
    case Kind::Timestamp: return {QDate(), QTime()};
    case Kind::Integer:
    case Kind::Serial:
    case Kind::Number: break;
    }
    return Decimal();
}

QString wireText(const Parameter& parameter) {
    return wireText(parameter.kind, parameter.value);
}

QString wireText(Kind kind, const Value& value) {
    if (kind == Kind::Flag)
        return value.logical() ? QStringLiteral("S") : QStringLiteral("N");
    QString text = value.text();
    // toUcs4() turns each unpaired surrogate into U+FFFD; going back to UTF-16 leaves a valid
    // string. Valid text skips both copies.
    if (!text.isValidUtf16()) {
        const QList<uint> characters = text.toUcs4();
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
    }
    return text.replace(QChar::Null, QChar::ReplacementCharacter);
}

namespace {

// Pads with zeros on the left, so 7 in width 2 gives "07"; a number wider than `width` is written
// whole.
void appendDigits(QString& text, int number, int width) {
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    for (auto length = end - digits.data(); length < width; ++length)
        text += u'0';
    text += QLatin1StringView(digits.data(), end);
}

/// The date or time stamp in the form that every server reads alike, the empty date for none.
void appendMoment(QString& text, Kind kind, const Value& value) {
    const QDate date = value.date().isValid() ? value.date() : emptyDate();
    appendDigits(text, date.year(), 4);
    text += u'-';
    appendDigits(text, date.month(), 2);
    text += u'-';
    appendDigits(text, date.day(), 2);
    if (kind != Kind::Timestamp)
        return;
    const QTime time = value.time();
    text += u' ';
    appendDigits(text, time.hour(), 2);
    text += u':';
    appendDigits(text, time.minute(), 2);
    text += u':';
    appendDigits(text, time.second(), 2);
}

} // namespace

QString arrayText(Kind kind, std::span<const Value* const> values) {
    QString text;
    text.reserve(static_cast<qsizetype>(values.size()) * 12 + 2);
    text += u'{';
    for (const Value* value : values) {
        // Beyond the opening brace, any content means an earlier element, since even an empty one
        // leaves its two quotes.
        if (text.size() > 1)
            text += u',';
        // Every element quoted, so that no comma, brace, quote or blank of a text ends it early or is dropped.
        text += u'"';
        switch (kind) {
        case Kind::Integer:
        case Kind::Serial: text += QString::number(value->number().toInt64()); break;
        case Kind::Number: text += QLatin1StringView(value->number().rounded(wireDecimals).toStdString()); break;
        case Kind::Date:
        case Kind::Timestamp: appendMoment(text, kind, *value); break;
        case Kind::Text:
        case Kind::LongText:
        case Kind::Flag:
            for (const QChar character : wireText(kind, *value)) {
                // Inside quotes only these two characters need a backslash: a"b becomes a\"b.
                if (character == u'"' || character == u'\\')
                    text += u'\\';
                text += character;
            }
            break;
        }
        text += u'"';
    }
    return text += u'}';
}

Value fromWireText(Kind kind, QString text) {
    // Anything that does not start with S, an empty text included, reads as false.
    if (kind == Kind::Flag)
        return text.startsWith(u'S');
    return kind == Kind::LongText ? std::move(text) : text::withoutTrailingBlanks(std::move(text));
}

Value fromWireDate(Kind kind, QDate date, QTime time) {
    // An invalid date compares below every valid one, so it gives the blank too, as does any day
    // before the empty date. The time is then dropped.
    if (date <= emptyDate())
        return blankOf(kind);
    return kind == Kind::Date ? Value(date) : Value(date, time);
}

Error resultTooLarge() {
    return Error("54000", QString("El resultado pasa de %1 MB: la consola no lo muestra. Elija menos filas o columnas")
                              .arg(mostResultBytes >> 20));
}

QString overdueStatement(std::chrono::milliseconds limit) {
    // Rounded up and at least 1: 1500 ms is told as 2 seconds, 0 ms as 1.
    const qint64 seconds = std::max<qint64>(1, std::chrono::ceil<std::chrono::seconds>(limit).count());
    return QString("La sentencia no terminó en %1 segundos: se detuvo, y lo que había hecho se deshizo").arg(seconds);
}

} // namespace db
