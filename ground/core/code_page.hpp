#pragma once

#include <QByteArray>
#include <QString>

/// Text of one byte to a character. What a code page lacks becomes "?".
namespace text {

/// The DOS code page of Western Europe, which ticket printers speak.
QByteArray toCodePage850(QStringView text);
QString fromCodePage850(QByteArrayView bytes);

/// The first DOS code page, which the literals of a print template are sent in.
QByteArray toCodePage437(QStringView text);

/// The Windows code page of Western Europe.
QByteArray toCodePage1252(QStringView text);
QString fromCodePage1252(QByteArrayView bytes);

} // namespace text
