#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

/// The page model that every printed document is composed into. Printer, PDF, preview and tests all read it.
/// Lengths are millimetres from the top left corner; type sizes are points.
namespace report {

inline constexpr double millimetresPerPoint = 25.4 / 72;

enum class Align { Left, Centre, Right };

struct Font {
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool fixedPitch = false;

    /// From one line to the next.
    [[nodiscard]] double lineHeight() const;
};

/// One line of text, centred vertically in its box. A text too wide for the box is squeezed, never clipped.
struct Text {
    QRectF box;
    QString text;
    Font font;
    Align align = Align::Left;
};

struct Line {
    QPointF from;
    QPointF to;
    double thickness = 0.2;
};

struct Box {
    QRectF box;
    double thickness = 0.2;
    bool shaded = false;
};

/// Scaled to fit its box and centred in it. Bytes that are no picture leave the box empty.
struct Image {
    QRectF box;
    QByteArray file;    ///< the bytes of a PNG, JPEG, BMP or PBM file
    bool crisp = false; ///< scaled without smoothing, as a QR code must be
};

using Item = std::variant<Text, Line, Box, Image>;

struct Page {
    QSizeF size;
    std::vector<Item> items;
};

struct Document {
    QString title; ///< names the print job and the PDF file
    std::vector<Page> pages;

    /// The texts from top to bottom, those of one line joined by a blank.
    [[nodiscard]] QStringList lines() const;
    /// lines(), joined by line feeds.
    [[nodiscard]] QString text() const;
};

} // namespace report
