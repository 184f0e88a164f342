#include "shared/ui/theme.hpp"

#include "shared/ui/memo.hpp"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace ui {
namespace {

struct Face {
    int size;
    QFont::Weight weight;
};

Face faceOf(Type type) {
    switch (type) {
    case Type::Caption: return {13, QFont::DemiBold};
    case Type::Small: return {14, QFont::Medium};
    case Type::Body: return {16, QFont::Normal};
    case Type::Strong: return {16, QFont::DemiBold};
    case Type::Entry: return {18, QFont::Medium};
    case Type::Code: return {18, QFont::Normal};
    case Type::Heading: return {23, QFont::DemiBold};
    case Type::Large: return {38, QFont::DemiBold};
    case Type::Headline: return {44, QFont::DemiBold};
    case Type::Total: return {72, QFont::Bold};
    }
    return {};
}

struct SetFigure {
    QGlyphRun glyphs;
    double width = 0;
};

/// Qt 6.4 cannot ask a font for its tabular figures, so each digit is centred in the width of a zero.
SetFigure setFigure(const QFont& font, const QString& text) {
    const QRawFont face = QRawFont::fromFont(font);
    const QList<quint32> indexes = face.glyphIndexesForString(text + '0');
    const QList<QPointF> advances = face.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    SetFigure figure;
    QList<QPointF> positions;
    for (qsizetype at = 0; at + 1 < indexes.size(); ++at) {
        const double room = text[at].isDigit() ? advances.last().x() * 0.97 : advances[at].x();
        positions << QPointF(figure.width + (room - advances[at].x()) / 2, 0);
        figure.width += room;
    }
    figure.glyphs.setRawFont(face);
    figure.glyphs.setGlyphIndexes(indexes.first(positions.size()));
    figure.glyphs.setPositions(positions);
    return figure;
}

/// A text in a font of the theme, which its type and pixel size tell, in a width on a device of a resolution.
struct Laid {
    Type type;
    int pixels;
    QString text;
    int width = 0;
    int dotsPerInch = 0;

    bool operator==(const Laid&) const = default;
    friend size_t qHash(const Laid& laid, size_t seed) {
        return qHashMulti(seed, static_cast<int>(laid.type), laid.pixels, laid.text, laid.width, laid.dotsPerInch);
    }
};

/// A line of text laid out as painting a text into a rectangle lays it out: its glyphs, the width they take and the
/// height of the line.
struct SetLine {
    QList<QGlyphRun> glyphs;
    double width = 0;
    double height = 0;
};

SetLine setLine(const QFont& font, const QString& text) {
    QString single = text;
    single.replace('\n', ' ');
    QTextLayout layout(single, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<float>::max());
    line.setPosition({0, 0});
    layout.endLayout();
    return {line.glyphRuns(), line.horizontalAdvance(), line.ascent() + line.descent()};
}

/// Laying a text out is slow, and a screen paints the same texts again at every key, so what each came to is kept for
/// the texts painted last. Widgets are painted by the GUI thread alone. Each memo is made once and never destroyed, as
/// its fonts must not outlive the application.
const SetFigure& figureOf(const QFont& face, Type type, const QString& text) {
    static auto* const figures = new Memo<Laid, SetFigure>;
    return (*figures)({type, face.pixelSize(), text}, [&] { return setFigure(face, text); });
}

const SetLine& lineOf(const QFont& face, Type type, const QString& text, const QPainter& painter) {
    static auto* const lines = new Memo<Laid, SetLine>;
    return (*lines)({type, face.pixelSize(), text, 0, painter.device()->logicalDpiY()},
                    [&] { return setLine(face, text); });
}

/// The raster engine keeps the pictures of glyphs up to 64 pixels high and fills the outline of a larger one at every
/// paint: a till's total, at 100 pixels, took most of a millisecond of each scan. Those glyphs are drawn once, into
/// pictures of their own.
constexpr int largestGlyphKept = 64;

/// One glyph of a font of the theme, in an ink.
struct Glyph {
    Type type;
    int pixels;
    quint32 index;
    QRgb ink;

    bool operator==(const Glyph&) const = default;
    friend size_t qHash(const Glyph& glyph, size_t seed) {
        return qHashMulti(seed, static_cast<int>(glyph.type), glyph.pixels, glyph.index, glyph.ink);
    }
};

/// A glyph's picture, and where its top left corner lies from the glyph's origin on the baseline.
struct GlyphPicture {
    QImage image;
    QPoint offset;
};

GlyphPicture drawnGlyph(const QRawFont& face, quint32 index, QColor ink) {
    const QPainterPath outline = face.pathForGlyph(index);
    const QRect bounds = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    GlyphPicture picture{QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied), bounds.topLeft()};
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-bounds.topLeft());
    painter.fillPath(outline, ink);
    return picture;
}

/// In the painter's pen.
void drawGlyphs(QPainter& painter, QPointF origin, const QGlyphRun& run, Type type, QColor ink) {
    const QRawFont face = run.rawFont();
    // A scaled painter would blur the pictures; it draws the glyphs itself.
    if (face.pixelSize() <= largestGlyphKept || painter.deviceTransform().type() > QTransform::TxTranslate)
        return painter.drawGlyphRun(origin, run);
    static auto* const pictures = new Memo<Glyph, GlyphPicture>;
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype at = 0; at < indexes.size(); ++at) {
        const GlyphPicture& picture = (*pictures)({type, qRound(face.pixelSize()), indexes[at], ink.rgba()},
                                                  [&] { return drawnGlyph(face, indexes[at], ink); });
        painter.drawImage((origin + positions[at]).toPoint() + picture.offset, picture.image);
    }
}

} // namespace

Theme::Theme(QSize display) : scale_(std::max(0.6, std::min(display.width() / 1024.0, display.height() / 768.0))) {}

QFont Theme::font(Type type) const {
    static auto* const fonts = new Memo<std::pair<int, int>, QFont>;
    const int pixels = px(faceOf(type).size);
    return (*fonts)({static_cast<int>(type), pixels}, [&] {
        QFont font(type == Type::Code ? "DejaVu Sans Mono" : "Inter");
        font.setStyleHint(type == Type::Code ? QFont::Monospace : QFont::SansSerif);
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        font.setHintingPreference(QFont::PreferVerticalHinting);
        font.setPixelSize(pixels);
        font.setWeight(faceOf(type).weight);
        return font;
    });
}

int Theme::lineHeight(Type type) const {
    return px(faceOf(type).size * 1.25);
}

int Theme::textWidth(Type type, const QString& text) const {
    if (text.isEmpty())
        return 0;
    // Measuring shapes the text, and a till measures its current product's lines again at every scan to size them.
    static auto* const widths = new Memo<Laid, int>;
    const QFont face = font(type);
    return (*widths)({type, face.pixelSize(), text}, [&] { return QFontMetrics(face).horizontalAdvance(text) + 2; });
}

int Theme::figureWidth(Type type, const QString& text) const {
    return qCeil(figureOf(font(type), type, text).width);
}

void Theme::dressScrollBars(QWidget& widget) const {
    const QString sheet = QString("QScrollBar { background: transparent; width: %1px; height: %1px; }"
                                  "QScrollBar::handle { background: %2; border-radius: %3px; margin: %3px;"
                                  "  min-width: %4px; min-height: %4px; }"
                                  "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                  "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(px(13))
                              .arg(colour::edge.name())
                              .arg(px(3))
                              .arg(px(32));
    for (QScrollBar* bar : widget.findChildren<QScrollBar*>()) {
        bar->setStyleSheet(sheet);
        bar->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

namespace {

/// Filling a large antialiased path is slow, and a till fills its cards and lists at every scan. On whole pixels only
/// the corners need the path: the rest is plain rectangles, which cover the same pixels.
void fillRounded(QPainter& painter, const QRectF& box, double radius, QColor fill) {
    const QRect whole = box.toRect();
    const int corner = qRound(radius);
    if (QRectF(whole) != box || corner != radius || 2 * corner > std::min(whole.width(), whole.height()) ||
        !painter.transform().isIdentity()) {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        return painter.fillPath(path, fill);
    }
    // Three bands that do not overlap: a list's card is most of the screen, and filling its middle twice cost as much
    // as drawing its texts.
    painter.fillRect(whole.adjusted(0, corner, 0, -corner), fill);
    if (corner == 0)
        return;
    painter.fillRect(whole.left() + corner, whole.top(), whole.width() - 2 * corner, corner, fill);
    painter.fillRect(whole.left() + corner, whole.bottom() + 1 - corner, whole.width() - 2 * corner, corner, fill);
    // Each corner is that of a box twice its size, cut to its square.
    const QSize square(corner, corner);
    for (const QPoint& at : {whole.topLeft(), QPoint(whole.right() + 1 - corner, whole.top()),
                             QPoint(whole.left(), whole.bottom() + 1 - corner),
                             QPoint(whole.right() + 1 - corner, whole.bottom() + 1 - corner)}) {
        const QRect cut(at, square);
        QRect round(at, square * 2);
        round.moveTo(at.x() == whole.left() ? at.x() : at.x() - corner,
                     at.y() == whole.top() ? at.y() : at.y() - corner);
        QPainterPath path;
        path.addRoundedRect(QRectF(round), radius, radius);
        painter.save();
        painter.setClipRect(cut, Qt::IntersectClip);
        painter.fillPath(path, fill);
        painter.restore();
    }
}

} // namespace

void Theme::drawBox(QPainter& painter, const QRect& area, QColor fill, QColor border, double thickness,
                    double radius) const {
    const double pen = border.alpha() == 0 ? 0 : std::max(1, px(thickness));
    const double corner = px(radius);
    const auto rounded = [](const QRectF& box, double cornerRadius) {
        QPainterPath path;
        path.addRoundedRect(box, std::max(0.0, cornerRadius), std::max(0.0, cornerRadius));
        return path;
    };
    const QRectF middle = QRectF(area).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen > 0 ? QPen(border, pen) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    if (fill.alpha() != 0)
        fillRounded(painter, middle, corner, fill);
    if (pen > 0) {
        // The border is filled as the ring that a pen along the middle would cover: the raster engine strokes a thin
        // antialiased curve many times slower, and a till repaints its boxes at every scan.
        const double half = pen / 2;
        QPainterPath ring = rounded(middle.adjusted(-half, -half, half, half), corner + half);
        ring.addPath(rounded(middle.adjusted(half, half, -half, -half), corner - half));
        painter.fillPath(ring, border);
    }
}

void Theme::drawLine(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                     Qt::Alignment alignment) const {
    QFont face = font(type);
    // Drawing a text into a rectangle shapes it again each time, and a till paints the same lines at every scan. A text
    // that fits is shaped once: only one that does not is measured again to be cut.
    const SetLine* line = &lineOf(face, type, text, painter);
    if (type == Type::Headline) { // large enough to give up some size before it gives up its end
        const int fitting = face.pixelSize() * area.width() / std::max(qRound(line->width) + 2, 1) - 1;
        if (const int pixels = std::clamp(fitting, face.pixelSize() / 2, face.pixelSize());
            pixels != face.pixelSize()) {
            face.setPixelSize(pixels);
            line = &lineOf(face, type, text, painter);
        }
    }
    painter.setFont(face);
    painter.setPen(ink);
    if (line->width > area.width()) {
        static auto* const elided = new Memo<Laid, QString>;
        const QString& shown =
            (*elided)({type, face.pixelSize(), text, area.width(), painter.device()->logicalDpiY()},
                      [&] { return painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()); });
        line = &lineOf(face, type, shown, painter);
    }
    const double spare = area.width() - line->width;
    const double indent = alignment & Qt::AlignRight ? spare : alignment & Qt::AlignHCenter ? spare / 2 : 0;
    const QPointF origin(area.left() + indent, area.top() + (area.height() - line->height) / 2);
    for (const QGlyphRun& run : line->glyphs)
        drawGlyphs(painter, origin, run, type, ink);
}

void Theme::drawFigure(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                       Qt::Alignment alignment) const {
    QFont face = font(type);
    const SetFigure* figure = &figureOf(face, type, text);
    if (figure->width > area.width()) {
        face.setPixelSize(std::max(6, static_cast<int>(face.pixelSize() * area.width() / figure->width)));
        figure = &figureOf(face, type, text);
    }
    const double spare = area.width() - figure->width;
    const double indent = alignment & Qt::AlignRight ? spare : alignment & Qt::AlignHCenter ? spare / 2 : 0;
    const QFontMetricsF metrics(face);
    const double baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(ink);
    drawGlyphs(painter, QPointF(area.left() + indent, qRound(baseline)), figure->glyphs, type, ink);
}

} // namespace ui
