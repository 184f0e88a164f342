/*
 * Converts values between the form that the program holds and the one that the database exchanges,
 * where a flag is S or N and 1753-01-01 stands for a missing date, which reading turns back into a
 * blank.
 */
#include "shared/db/driver.hpp"

#include "shared/core/text.hpp"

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
    if (parameter.kind == Kind::Flag)
        return parameter.value.logical() ? QStringLiteral("S") : QStringLiteral("N");
    QString text = parameter.value.text();
    // Going through UCS-4 puts the replacement character in place of unpaired surrogates, which
    // valid UTF-16 cannot hold.
    if (!text.isValidUtf16()) {
        const QList<uint> characters = text.toUcs4();
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
    }
    return text.replace(QChar::Null, QChar::ReplacementCharacter);
}

Value fromWireText(Kind kind, QString text) {
    if (kind == Kind::Flag)
        return text.startsWith(u'S');
    return kind == Kind::LongText ? std::move(text) : text::withoutTrailingBlanks(std::move(text));
}

Value fromWireDate(Kind kind, QDate date, QTime time) {
    // An invalid QDate sorts before every valid one, so it gives a blank too.
    if (date <= emptyDate())
        return blankOf(kind);
    return kind == Kind::Date ? Value(date) : Value(date, time);
}

} // namespace db
