#include "ground/ui/theme.hpp"

#include "ground/ui/memo.hpp"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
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
    // Ending a layout forgets its glyphs unless they are kept, and asking for them then would shape the text again:
    // each new text that a scan paints, a new product's name first, would be shaped twice over.
    layout.setCacheEnabled(true);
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

/// Laying a line out asks no device, so measuring a text and painting it share what it came to.
const SetLine& lineOf(const QFont& face, Type type, const QString& text) {
    static auto* const lines = new Memo<Laid, SetLine>;
    return (*lines)({type, face.pixelSize(), text}, [&] { return setLine(face, text); });
}

/// The raster engine keeps the pictures of glyphs up to 64 pixels high and fills the outline of a larger one at every
/// paint, and a till paints its total, at 100 pixels, at every scan. Those glyphs are drawn once, into pictures of
/// their own.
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
    return (*widths)({type, face.pixelSize(), text}, [&] {
        // A till measures a new product's name and then paints it: taken from the line that painting lays out, the
        // width costs no second shaping. It is the one the font's metrics give, but where a line break is, which a
        // painted line shows as a space.
        if (text.contains('\n'))
            return QFontMetrics(face).horizontalAdvance(text) + 2;
        return qRound(lineOf(face, type, text).width) + 2;
    });
}

int Theme::figureWidth(Type type, const QString& text) const {
    return qCeil(figureOf(font(type), type, text).width);
}

/// A scroll bar's handle is rounded as much as it is set in from the bar's edges.
constexpr int handleInset = 3;

void Theme::dressScrollBars(QWidget& widget) const {
    const QString sheet = QString("QScrollBar { background: transparent; width: %1px; height: %1px; }"
                                  "QScrollBar::handle { background: %2; border-radius: %3px; margin: %3px;"
                                  "  min-width: %4px; min-height: %4px; }"
                                  "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                  "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(px(13))
                              .arg(colour::edge.name())
                              .arg(px(handleInset))
                              .arg(px(32));
    for (QScrollBar* bar : widget.findChildren<QScrollBar*>()) {
        bar->setStyleSheet(sheet);
        bar->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void Theme::drawScrollHandle(QPainter& painter, const QRect& slider) const {
    const int inset = px(handleInset);
    drawBox(painter, slider.adjusted(inset, inset, -inset, -inset), colour::edge, Qt::transparent, 0, handleInset);
}

namespace {

QPainterPath roundedPath(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, std::max(0.0, radius), std::max(0.0, radius));
    return path;
}

/// A box drawn as its outlines are: its fill, and over it its border as the ring that a pen along the middle of the
/// border would cover (the raster engine strokes a thin antialiased curve many times slower).
void fillOutlines(QPainter& painter, const QRect& area, QColor fill, QColor border, int pen, int corner) {
    const double half = pen / 2.0;
    const QRectF middle = QRectF(area).adjusted(half, half, -half, -half);
    if (fill.alpha() != 0)
        painter.fillPath(roundedPath(middle, corner), fill);
    if (pen > 0) {
        QPainterPath ring = roundedPath(QRectF(area), corner + half);
        ring.addPath(roundedPath(middle.adjusted(half, half, -half, -half), corner - half));
        painter.fillPath(ring, border);
    }
}

/// One corner of a box, as large as its curves reach.
struct Corner {
    int side;
    int pen;
    int radius;
    QRgb fill;
    QRgb border;
    int at; ///< 0 top left, 1 top right, 2 bottom left, 3 bottom right

    bool operator==(const Corner&) const = default;
    friend size_t qHash(const Corner& corner, size_t seed) {
        return qHashMulti(seed, corner.side, corner.pen, corner.radius, corner.fill, corner.border, corner.at);
    }
};

/// The corner of a box twice its size, drawn as its outlines are onto nothing.
QImage drawnCorner(const Corner& corner) {
    QImage picture(corner.side, corner.side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint origin(corner.at % 2 == 0 ? 0 : -corner.side, corner.at < 2 ? 0 : -corner.side);
    fillOutlines(painter, QRect(origin, QSize(2 * corner.side, 2 * corner.side)), QColor::fromRgba(corner.fill),
                 QColor::fromRgba(corner.border), corner.pen, corner.radius);
    return picture;
}

} // namespace

void Theme::drawBox(QPainter& painter, const QRect& area, QColor fill, QColor border, double thickness,
                    double radius) const {
    const int pen = border.alpha() == 0 ? 0 : std::max(1, px(thickness));
    const int corner = px(radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen > 0 ? QPen(border, pen) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    // Filling a large antialiased path sweeps all of its rows, and a till repaints its cards, lists and fields at every
    // scan, so that the outlines would be a large part of it. On whole pixels only the corners are curved, each copied
    // from a picture of it drawn once; the rest is plain rectangles that do not overlap, of the pixels the outlines
    // cover. A see-through border lies partly over the fill where the outlines meet, so it is drawn as they are.
    const int side = std::max(corner + (pen + 1) / 2, pen);
    if (!painter.transform().isIdentity() || 2 * side > std::min(area.width(), area.height()) ||
        (pen > 0 && border.alpha() != 255))
        return fillOutlines(painter, area, fill, border, pen, corner);
    const int left = area.left();
    const int top = area.top();
    const int right = area.right() + 1;
    const int bottom = area.bottom() + 1;
    if (fill.alpha() != 0) {
        painter.fillRect(QRect(QPoint(left + pen, top + side), QPoint(right - pen - 1, bottom - side - 1)), fill);
        painter.fillRect(QRect(QPoint(left + side, top + pen), QPoint(right - side - 1, top + side - 1)), fill);
        painter.fillRect(QRect(QPoint(left + side, bottom - side), QPoint(right - side - 1, bottom - pen - 1)), fill);
    }
    if (pen > 0) {
        painter.fillRect(QRect(QPoint(left + side, top), QPoint(right - side - 1, top + pen - 1)), border);
        painter.fillRect(QRect(QPoint(left + side, bottom - pen), QPoint(right - side - 1, bottom - 1)), border);
        painter.fillRect(QRect(QPoint(left, top + side), QPoint(left + pen - 1, bottom - side - 1)), border);
        painter.fillRect(QRect(QPoint(right - pen, top + side), QPoint(right - 1, bottom - side - 1)), border);
    }
    static auto* const corners = new Memo<Corner, QImage>(200);
    for (int at = 0; at < 4 && side > 0; ++at) {
        const QImage& picture = (*corners)({side, pen, corner, fill.rgba(), border.rgba(), at}, [&] {
            return drawnCorner({side, pen, corner, fill.rgba(), border.rgba(), at});
        });
        painter.drawImage(at % 2 == 0 ? left : right - side, at < 2 ? top : bottom - side, picture);
    }
}

QRegion Theme::boxInterior(const QRect& area, double thickness, double radius) const {
    // The corners of drawBox reach as far as its radius and half its pen; what lies outside their curves shows through.
    const int side = px(radius) + std::max(1, px(thickness));
    if (2 * side > std::min(area.width(), area.height()))
        return {};
    return QRegion(area.adjusted(side, 0, -side, 0)) + QRegion(area.adjusted(0, side, 0, -side));
}

namespace {

/// A text drawn onto an area of one colour, in a font of the theme.
struct OnGround {
    int setting;
    Type type;
    int pixels;
    QString text;
    QSize area;
    int alignment;
    QRgb ink;
    QRgb ground;
    QImage::Format format;
    int dotsPerInch;

    bool operator==(const OnGround&) const = default;
    friend size_t qHash(const OnGround& drawn, size_t seed) {
        return qHashMulti(seed, drawn.setting, static_cast<int>(drawn.type), drawn.pixels, drawn.text, drawn.area,
                          drawn.alignment, drawn.ink, drawn.ground, static_cast<int>(drawn.format), drawn.dotsPerInch);
    }
};

/// The pixels of the area that the text changed, and where they lie in it.
struct KeptText {
    QImage picture;
    QPoint offset;
};

/// The smallest rectangle holding every pixel of `image` other than `blank`.
QRect changedIn(const QImage& image, quint32 blank) {
    const int width = image.width();
    int top = image.height();
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* const row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const auto* const first = std::find_if(row, row + width, [blank](quint32 pixel) { return pixel != blank; });
        if (first == row + width)
            continue;
        const auto* last = row + width - 1;
        while (*last == blank)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, static_cast<int>(first - row));
        right = std::max(right, static_cast<int>(last - row));
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

/// The image that the painter's engine paints into, when it is one.
const QImage* targetOf(QPainter& painter) {
    const QPaintDevice* const device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

} // namespace

bool Theme::drawKept(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                     Qt::Alignment alignment, QColor ground, const QRect& groundArea, Setting setting) const {
    // A list's cells are painted again at every scan, mostly with texts they showed before, and blending a text's
    // glyphs into the screen (gamma-corrected) is most of what painting a list costs. Drawn once onto its ground into
    // an image of the screen's own format, a text's pixels are those that drawing it there again would give; copying
    // them is a fraction of the blending. The picture keeps only the pixels the text changed, so it is as small as its
    // ink.
    const QImage* const target = targetOf(painter);
    const QTransform& toDevice = painter.deviceTransform();
    if (ground.alpha() != 255 || !target || target->depth() != 32 || toDevice.type() > QTransform::TxTranslate ||
        toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()) ||
        painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    static auto* const kept = new Memo<OnGround, KeptText>(500);
    const int dotsPerInch = painter.device()->logicalDpiY();
    const KeptText& drawn = (*kept)(
        {static_cast<int>(setting), type, font(type).pixelSize(), text, area.size(), static_cast<int>(alignment),
         ink.rgba(), ground.rgba(), target->format(), dotsPerInch},
        [&] {
            // The picture is drawn only where the text can leave ink: a line's width, as it is set in the area, and a
            // little past it for glyphs that reach beyond their advance. Filling and searching the whole of a wide cell
            // costs more than drawing its text. A paragraph's lines are cut to its area.
            QRect inked({}, area.size());
            if (setting != Setting::Paragraph) {
                const int reach = px(4);
                const int wide =
                    std::min(area.width(), setting == Setting::Figure ? figureWidth(type, text)
                                                                      : qCeil(lineOf(font(type), type, text).width));
                const int left = alignment & Qt::AlignRight     ? area.width() - wide
                                 : alignment & Qt::AlignHCenter ? (area.width() - wide) / 2
                                                                : 0;
                inked = QRect(left - reach, -reach, wide + 2 * reach, area.height() + 2 * reach);
            }
            QImage room(inked.size(), target->format());
            room.setDotsPerMeterX(painter.device()->logicalDpiX() * 10000 / 254);
            room.setDotsPerMeterY(dotsPerInch * 10000 / 254);
            room.fill(ground);
            const quint32 blank = *reinterpret_cast<const quint32*>(room.constScanLine(0));
            QPainter onto(&room);
            const QRect at(-inked.topLeft(), area.size());
            switch (setting) {
            case Setting::Line: drawLine(onto, at, text, type, ink, alignment); break;
            case Setting::Figure: drawFigure(onto, at, text, type, ink, alignment); break;
            case Setting::Paragraph: drawParagraph(onto, at, text, type, ink, alignment); break;
            }
            onto.end();
            const QRect changed = changedIn(room, blank);
            return changed.isEmpty() ? KeptText{} : KeptText{room.copy(changed), changed.topLeft() + inked.topLeft()};
        });
    if (!drawn.picture.isNull() && !groundArea.isNull() &&
        !groundArea.contains(QRect(area.topLeft() + drawn.offset, drawn.picture.size())))
        return false;
    painter.setPen(ink);
    if (!drawn.picture.isNull())
        painter.drawImage(area.topLeft() + drawn.offset, drawn.picture);
    return true;
}

void Theme::drawLine(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                     Qt::Alignment alignment, QColor ground, const QRect& groundArea) const {
    if (ground.alpha() != 0 && drawKept(painter, area, text, type, ink, alignment, ground, groundArea, Setting::Line))
        return;
    QFont face = font(type);
    // Drawing a text into a rectangle shapes it again each time, and a till paints the same lines at every scan. A text
    // that fits is shaped once: only one that does not is measured again to be cut.
    const SetLine* line = &lineOf(face, type, text);
    if (type == Type::Headline) { // large enough to give up some size before it gives up its end
        const int fitting = face.pixelSize() * area.width() / std::max(qRound(line->width) + 2, 1) - 1;
        if (const int pixels = std::clamp(fitting, face.pixelSize() / 2, face.pixelSize());
            pixels != face.pixelSize()) {
            face.setPixelSize(pixels);
            line = &lineOf(face, type, text);
        }
    }
    painter.setFont(face);
    painter.setPen(ink);
    if (line->width > area.width()) {
        static auto* const elided = new Memo<Laid, QString>;
        const QString& shown =
            (*elided)({type, face.pixelSize(), text, area.width(), painter.device()->logicalDpiY()},
                      [&] { return painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()); });
        line = &lineOf(face, type, shown);
    }
    const double spare = area.width() - line->width;
    const double indent = alignment & Qt::AlignRight ? spare : alignment & Qt::AlignHCenter ? spare / 2 : 0;
    const QPointF origin(area.left() + indent, area.top() + (area.height() - line->height) / 2);
    for (const QGlyphRun& run : line->glyphs)
        drawGlyphs(painter, origin, run, type, ink);
}

void Theme::drawParagraph(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                          Qt::Alignment alignment, QColor ground, const QRect& groundArea) const {
    // Laying a paragraph out into lines shapes and breaks it again at each painting, and every screen that opens paints
    // its notes whole. An empty area shows nothing of it.
    if (area.isEmpty())
        return;
    if (ground.alpha() != 0 &&
        drawKept(painter, area, text, type, ink, alignment, ground, groundArea, Setting::Paragraph))
        return;
    painter.setFont(font(type));
    painter.setPen(ink);
    painter.drawText(area, static_cast<int>(alignment) | Qt::TextWordWrap, text);
}

bool Theme::fits(Type type, const QString& text, int width) const {
    const SetLine& line = lineOf(font(type), type, text);
    // A headline gives up as much as half its size before it gives up its end.
    return (type == Type::Headline ? line.width / 2 : line.width) <= width;
}

Theme::Fold Theme::fold(Type type, const QString& text) const {
    const QString words = text.simplified();
    Fold best{words, {}, textWidth(type, words)};
    for (qsizetype blank = words.indexOf(' '); blank >= 0; blank = words.indexOf(' ', blank + 1)) {
        if (!words.at(blank + 1).isLetterOrNumber())
            continue;
        const QString first = words.left(blank);
        const QString second = words.mid(blank + 1);
        if (const int width = std::max(textWidth(type, first), textWidth(type, second)); width < best.width)
            best = {first, second, width};
    }
    return best;
}

void Theme::drawFigure(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                       Qt::Alignment alignment, QColor ground, const QRect& groundArea) const {
    if (ground.alpha() != 0 && drawKept(painter, area, text, type, ink, alignment, ground, groundArea, Setting::Figure))
        return;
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
