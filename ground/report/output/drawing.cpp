#include "ground/report/output/drawing.hpp"

#include "ground/system/files.hpp"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>
#include <map>

namespace report {
namespace {

constexpr double millimetresPerInch = 25.4;

/// Every font is laid out at this size and scaled, so a line is as long on a screen as on any printer.
constexpr int layoutPixels = 100;

QFont faceOf(const Font& font) {
    QFont face(font.fixedPitch ? fixedPitchFamily : proportionalFamily);
    face.setStyleHint(font.fixedPitch ? QFont::Monospace : QFont::SansSerif);
    face.setPixelSize(layoutPixels);
    face.setBold(font.bold);
    face.setItalic(font.italic);
    face.setHintingPreference(QFont::PreferNoHinting);
    // Shaping would swap hyphens and colons between figures for variants that cannot be searched for in a PDF.
    face.setStyleStrategy(QFont::PreferNoShaping);
    return face;
}

/// Millimetres to a pixel of its face.
double scaleOf(const Font& font) {
    return font.size * millimetresPerPoint / layoutPixels;
}

QRectF fitted(QSize pixels, const QRectF& box) {
    QRectF target({}, QSizeF(pixels).scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    return target;
}

/// Draws items on a painter whose unit is the millimetre.
struct Pen {
    QPainter& painter;

    void operator()(const Text& text) const {
        const QFont face = faceOf(text.font);
        const QFontMetricsF metrics(face, painter.device());
        const double scale = scaleOf(text.font);
        const double natural = metrics.horizontalAdvance(text.text) * scale;
        if (natural <= 0)
            return;
        const double width = std::min(natural, text.box.width());
        const double slack = text.box.width() - width;
        const double indent = text.align == Align::Left ? 0 : text.align == Align::Right ? slack : slack / 2;

        painter.save();
        painter.translate(text.box.left() + indent, text.box.center().y() + metrics.capHeight() * scale / 2);
        painter.scale(scale * width / natural, scale);
        painter.setFont(face);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(), text.text);
        painter.restore();
    }

    void operator()(const Line& line) const {
        painter.setPen(QPen(Qt::black, line.thickness, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line.from, line.to);
    }

    void operator()(const Box& box) const {
        const QColor shade(232, 232, 232);
        painter.setPen(box.thickness > 0 ? QPen(Qt::black, box.thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                         : QPen(Qt::NoPen));
        painter.setBrush(box.shaded ? QBrush(shade) : QBrush());
        painter.drawRect(box.box);
    }

    void operator()(const Image& image) const {
        const QImage pixels = QImage::fromData(image.file);
        if (pixels.isNull())
            return;
        const QRectF box = fitted(pixels.size(), image.box);
        if (image.crisp)
            return drawSquares(pixels, box);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, pixels);
    }

    /// Each pixel as a square of its colour, sharp in any reader. A PDF then holds a few hundred rectangles where it
    /// held a picture enlarged to be sharp, whose compression took the most of the time that a voucher takes to write.
    void drawSquares(const QImage& picture, const QRectF& box) const {
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
        const double across = box.width() / pixels.width();
        const double down = box.height() / pixels.height();
        const auto rowBytes = static_cast<std::size_t>(pixels.bytesPerLine());
        std::map<QRgb, QList<QRectF>> squares;
        for (int top = 0, bottom = 0; top < pixels.height(); top = bottom) {
            // Rows alike are drawn as one band.
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(top));
            while (++bottom < pixels.height() && std::memcmp(pixels.constScanLine(bottom), row, rowBytes) == 0) {
            }
            for (int left = 0, right = 0; left < pixels.width(); left = right) {
                while (++right < pixels.width() && row[right] == row[left]) {
                }
                if (qAlpha(row[left]) != 0)
                    squares[row[left]] << QRectF(box.left() + left * across, box.top() + top * down,
                                                 (right - left) * across, (bottom - top) * down);
            }
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false); // neighbours meet without a seam
        painter.setPen(Qt::NoPen);
        for (const auto& [colour, rectangles] : squares) {
            painter.setBrush(QColor::fromRgba(colour));
            painter.drawRects(rectangles);
        }
        painter.restore();
    }
};

void paint(QPainter& painter, const Page& page, double dotsPerInch) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(dotsPerInch / millimetresPerInch, dotsPerInch / millimetresPerInch);
    for (const Item& item : page.items)
        std::visit(Pen{painter}, item);
    painter.restore();
}

QPageLayout layoutOf(const Page& page) {
    // A sheet that lies on its side is the same sheet to a printer; a short slip off a roll is not.
    const QPageSize turned(page.size.transposed(), QPageSize::Millimeter);
    const bool landscape = page.size.width() > page.size.height() && turned.id() == QPageSize::A4;
    QPageLayout layout(landscape ? turned : QPageSize(page.size, QPageSize::Millimeter, {}, QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, {});
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

double naturalWidth(const Text& text) {
    return QFontMetricsF(faceOf(text.font)).horizontalAdvance(text.text) * scaleOf(text.font);
}

Placed place(const Image& image) {
    QImage pixels = QImage::fromData(image.file);
    if (pixels.isNull())
        return {};
    const QRectF target = fitted(pixels.size(), image.box);
    if (image.crisp) {
        // A reader smooths as it sees fit, which blurs a picture of one pixel per module.
        constexpr int sharpPixels = 400;
        pixels = pixels.scaled(pixels.size() * std::max(1, sharpPixels / pixels.width()));
    }
    return {pixels, target};
}

QImage picture(const Page& page, int dotsPerInch) {
    QImage image((page.size * dotsPerInch / millimetresPerInch).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page, dotsPerInch);
    return image;
}

bool draw(const Document& document, QPagedPaintDevice& device) {
    QPainter painter;
    for (const Page& page : document.pages) {
        device.setPageLayout(layoutOf(page));
        if (!(painter.isActive() ? device.newPage() : painter.begin(&device)))
            return false;
        paint(painter, page, device.logicalDpiX());
    }
    return painter.isActive() && painter.end();
}

bool writePdf(const Document& document, QIODevice& device) {
    QPdfWriter pdf(&device);
    pdf.setTitle(document.title);
    return draw(document, pdf);
}

std::optional<QString> writePdf(const Document& document, const QString& path) {
    // Written whole beside its name and renamed over it, so that a link in its place is replaced, never written
    // through.
    QBuffer content;
    if (content.open(QIODevice::WriteOnly) && writePdf(document, content) && os::writeWholeFile(path, content.data()))
        return std::nullopt;
    return "no se puede escribir el archivo " + path;
}

} // namespace report
