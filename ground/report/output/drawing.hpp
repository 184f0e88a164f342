#pragma once

#include "ground/report/document.hpp"

#include <QImage>

#include <optional>

class QIODevice;
class QPagedPaintDevice;

// Drawing uses fonts, so the program must have its QGuiApplication.
namespace report {

inline constexpr const char* proportionalFamily = "Inter";
inline constexpr const char* fixedPitchFamily = "DejaVu Sans Mono";

/// How wide a text would be if its box did not squeeze it.
double naturalWidth(const Text& text);

struct Placed {
    QImage pixels; ///< null for bytes that are no picture
    QRectF box;
};

/// An image decoded and fitted into its box.
Placed place(const Image& image);

/// A page as a picture, for the preview and for tests.
QImage picture(const Page& page, int dotsPerInch = 203);

/// Draws every page, each at its own size. False when the device refuses.
bool draw(const Document& document, QPagedPaintDevice& device);

/// Writes the document as a PDF into an open device. False when drawing fails.
bool writePdf(const Document& document, QIODevice& device);

/// Empty when the file was written whole; else what went wrong, and a file that was there is left as it was. A link in
/// its place is replaced, not written through.
[[nodiscard]] std::optional<QString> writePdf(const Document& document, const QString& path);

} // namespace report
