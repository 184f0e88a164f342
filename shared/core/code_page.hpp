#pragma once

#include <QByteArray>
#include <QStringView>

namespace text {

/// A text in the DOS code page of Western Europe, which ticket printers speak. What it lacks becomes "?".
QByteArray toCodePage850(QStringView text);

} // namespace text
