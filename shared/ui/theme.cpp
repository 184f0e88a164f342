#include "shared/ui/theme.hpp"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScrollBar>
#include <algorithm>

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

} // namespace

Theme::Theme(QSize display) : scale_(std::max(0.6, std::min(display.width() / 1024.0, display.height() / 768.0))) {}

QFont Theme::font(Type type) const {
    QFont font(type == Type::Code ? "DejaVu Sans Mono" : "Inter");
    font.setStyleHint(type == Type::Code ? QFont::Monospace : QFont::SansSerif);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPixelSize(px(faceOf(type).size));
    font.setWeight(faceOf(type).weight);
    return font;
}

int Theme::lineHeight(Type type) const {
    return px(faceOf(type).size * 1.25);
}

int Theme::textWidth(Type type, const QString& text) const {
    return text.isEmpty() ? 0 : QFontMetrics(font(type)).horizontalAdvance(text) + 2;
}

int Theme::figureWidth(Type type, const QString& text) const {
    return qCeil(setFigure(font(type), text).width);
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
        painter.fillPath(rounded(middle, corner), fill);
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
    if (type == Type::Headline) { // large enough to give up some size before it gives up its end
        const int fitting = face.pixelSize() * area.width() / std::max(textWidth(type, text), 1) - 1;
        face.setPixelSize(std::clamp(fitting, face.pixelSize() / 2, face.pixelSize()));
    }
    painter.setFont(face);
    painter.setPen(ink);
    painter.drawText(area, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
}

void Theme::drawFigure(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                       Qt::Alignment alignment) const {
    QFont face = font(type);
    SetFigure figure = setFigure(face, text);
    if (figure.width > area.width()) {
        face.setPixelSize(std::max(6, static_cast<int>(face.pixelSize() * area.width() / figure.width)));
        figure = setFigure(face, text);
    }
    const double spare = area.width() - figure.width;
    const double indent = alignment & Qt::AlignRight ? spare : alignment & Qt::AlignHCenter ? spare / 2 : 0;
    const QFontMetricsF metrics(face);
    const double baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(ink);
    painter.drawGlyphRun(QPointF(area.left() + indent, qRound(baseline)), figure.glyphs);
}

} // namespace ui
