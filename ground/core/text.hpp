#pragma once

#include "ground/core/decimal.hpp"

#include <QString>
#include <QStringList>

/// Fixed-width text. Widths count characters, so "Ñandú" is five wide.
namespace text {

int length(QStringView text);
/// The first `width` characters, or fewer.
QString cut(const QString& text, int width);
QString withoutTrailingBlanks(QString text);
bool isBlank(QStringView text);
/// True when there is at least one character and all are 0 to 9.
bool isDigits(QStringView text);

// Exactly `width` characters: a longer text is cut to its first `width`.
QString leftAligned(const QString& text, int width, QChar fill = u' ');
QString rightAligned(const QString& text, int width, QChar fill = u' ');
QString centred(const QString& text, int width, QChar fill = u' ');

/// A number right-aligned in at least `width` characters. One too long takes the room that it needs.
QString number(Decimal value, int width, int decimals = 0, NumberStyle style = {});
/// A whole number with leading zeros, in at least `width` characters.
QString zeroPadded(qint64 value, int width);

/// A number with at most that many decimals and no trailing zeros: 12.50 gives "12,5" at the till.
QString trimmedNumber(Decimal value, int decimals = 0, NumberStyle style = {});
/// Trims a text and shortens it to `width`, ending in "..." when there is room for that.
QString shortened(const QString& text, int width);
/// Breaks a text into lines at blanks; a word longer than a line is cut.
QStringList applyWordWrap(const QString& text, int width);

/// The text of a file made by any editor: UTF-8 when it is valid as such, else Latin-1.
QString decode(const QByteArray& bytes);

} // namespace text
