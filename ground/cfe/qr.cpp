/*
 * Turns a text into a QR code and lays it out by hand as a one-bit BMP. qrBitmap encodes the text,
 * pixelRows scales the modules to pixels and adds the margin, and monochromeBmp puts the headers
 * and palette in front. The side in pixels, computed once in qrBitmap, must be the same for the
 * rows and for the header.
 */
#include "ground/cfe/qr.hpp"

#include "ground/system/files.hpp"

#include <QDataStream>
#include <QIODevice>
#include <memory>
#include <qrencode.h>

namespace cfe {
namespace {

constexpr int quietZone = 4; ///< in modules
constexpr int pixelsPerModule = 3;

bool isDark(const QRcode& code, int pixelX, int pixelY) {
    // With these constants, pixels 0 to 11 give -4 to -1, the quiet zone, and pixel 12 is the
    // first of module 0.
    const int x = pixelX / pixelsPerModule - quietZone;
    const int y = pixelY / pixelsPerModule - quietZone;
    // The lowest bit of a module's byte is its colour; the other bits describe its role in the
    // code.
    return x >= 0 && y >= 0 && x < code.width && y < code.width && (code.data[y * code.width + x] & 1) != 0;
}

/// One bit a pixel, the bottom row first, each row filled up to whole 32-bit words.
QByteArray pixelRows(const QRcode& code, int side) {
    // A side of 87 pixels needs 3 words, so 12 bytes.
    const int rowBytes = (side + 31) / 32 * 4;
    QByteArray rows(qsizetype{rowBytes} * side, '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (isDark(code, x, y)) {
                char& byte = rows[(side - 1 - y) * rowBytes + x / 8];
                // The leftmost pixel is the highest bit: x = 12 sets 0x08 in byte 1.
                byte = static_cast<char>(byte | (0x80 >> x % 8));
            }
        }
    }
    return rows;
}

/// Written here because Qt's image writers would bring its graphics library into the rules that issue a document.
QByteArray monochromeBmp(const QByteArray& rows, qint32 side) {
    constexpr qint32 infoSize = 40;
    constexpr qint32 rowsOffset = 62;
    constexpr qint32 unused = 0;
    constexpr qint16 planes = 1;
    constexpr qint16 bitsPerPixel = 1;
    constexpr qint32 white = 0xFFFFFF;
    constexpr qint32 black = 0;
    const auto rowsSize = static_cast<qint32>(rows.size());

    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // QDataStream writes each value at the width of its type, so these types fix the layout: 12
    // bytes here, 40 of info header and 8 of palette, which with "BM" make the 62 of rowsOffset.
    out << rowsOffset + rowsSize << unused << rowsOffset;
    out << infoSize << side << side << planes << bitsPerPixel << unused << rowsSize;
    // White comes first in the palette because a clear bit picks entry 0, so the zero-filled rows
    // start out white.
    out << unused << unused << unused << unused << white << black;
    return "BM" + header + rows;
}

} // namespace

QByteArray qrBitmap(const QString& text) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!code)
        return {};
    // The smallest code has 21 modules, hence (21 + 8) * 3 = 87 pixels.
    const int side = (code->width + 2 * quietZone) * pixelsPerModule;
    return monochromeBmp(pixelRows(*code, side), side);
}

bool writeQrBitmap(const QString& text, const QString& path) {
    const QByteArray picture = qrBitmap(text);
    // Without a picture the write is not attempted, so a file already at the path stays as it was.
    return !picture.isEmpty() && os::writeWholeFile(path, picture);
}

} // namespace cfe
