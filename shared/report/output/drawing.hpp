#pragma once

#include "shared/report/document.hpp"

#include <QImage>

#include <optional>

class QPagedPaintDevice;

// Drawing uses fonts, so the program must have its QGuiApplication.
namespace report {

/// A page as a picture, for the preview and for tests.
QImage picture(const Page& page, int dotsPerInch = 203);

/// Draws every page, each at its own size. False when the device refuses.
bool draw(const Document& document, QPagedPaintDevice& device);

/// Empty when the file was written; else what went wrong, and a file that was there is left as it was.
[[nodiscard]] std::optional<QString> writePdf(const Document& document, const QString& path);

} // namespace report
