#pragma once

#include <QByteArray>
#include <QString>

namespace cfe {

/// The QR code of a text, quiet zone included, as the bytes of a BMP file. Empty for a text that no code can hold.
QByteArray qrBitmap(const QString& text);

/// Writes that picture over a file. True only when this call made it.
bool writeQrBitmap(const QString& text, const QString& path);

} // namespace cfe
