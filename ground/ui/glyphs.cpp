/*
 * Draws a glyph as a single stroked path. The shapes are laid out round the origin, with x to the
 * right and y downwards, and drawGlyph moves and scales the painter so that their square fills the
 * given area.
 */
#include "ground/ui/glyphs.hpp"

#include <QPainter>
#include <QPainterPath>

namespace ui {
namespace {

/// Each drawing is made round the origin, in a square of this side.
constexpr double side = 20;

// Each list becomes a separate subpath, so the pen lifts between them.
QPainterPath strokes(std::initializer_list<QList<QPointF>> lines) {
    QPainterPath path;
    for (const QList<QPointF>& line : lines)
        path.addPolygon(line);
    return path;
}

// Angles are in degrees, from three o'clock and counter-clockwise.
QPainterPath withArc(QPainterPath path, QPointF centre, double radius, double from = 0, double sweep = 360) {
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // Without this move, arcTo would draw a line from the path's last point to the arc.
    path.arcMoveTo(circle, from);
    path.arcTo(circle, from, sweep);
    return path;
}

QPainterPath outlineOf(Glyph glyph) {
    switch (glyph) {
    case Glyph::First: return strokes({{{-5, -6}, {-5, 6}}, {{5, -6}, {-1, 0}, {5, 6}}});
    case Glyph::Previous: return strokes({{{3, -6}, {-3, 0}, {3, 6}}});
    case Glyph::Next: return strokes({{{-3, -6}, {3, 0}, {-3, 6}}});
    case Glyph::Last: return strokes({{{5, -6}, {5, 6}}, {{-5, -6}, {1, 0}, {-5, 6}}});
    case Glyph::Search: return withArc(strokes({{{3, 3}, {7, 7}}}), {-1.5, -1.5}, 5.5);
    case Glyph::Confirm: return strokes({{{-6.5, 0.5}, {-2, 5}, {6.5, -4.5}}});
    case Glyph::Close: return strokes({{{-5, -5}, {5, 5}}, {{5, -5}, {-5, 5}}});
    case Glyph::Delete:
        return strokes({{{-7, -4.5}, {7, -4.5}},
                        {{-2.5, -4.5}, {-2.5, -7.5}, {2.5, -7.5}, {2.5, -4.5}},
                        {{-5.2, -4.5}, {-4.4, 7.5}, {4.4, 7.5}, {5.2, -4.5}}});
    // The arc runs from 28 to 333 degrees, leaving a gap of 55 at the right by the arrowhead.
    case Glyph::Renew: return withArc(strokes({{{6.5, -7}, {6.5, -2.7}, {2.2, -2.7}}}), {0, 0}, 6.5, 28, 305);
    case Glyph::Add: return strokes({{{-6, 0}, {6, 0}}, {{0, -6}, {0, 6}}});
    case Glyph::Help:
        // The line of 0.1 is the dot: the round caps make it visible.
        return withArc(withArc(strokes({{{0, 0.4}, {0, 1.2}}, {{0, 4.4}, {0, 4.5}}}), {0, -2.1}, 2.4, -90, 255), {0, 0},
                       8.5);
    case Glyph::None: break;
    }
    return {};
}

} // namespace

void drawGlyph(QPainter& painter, const QRect& area, Glyph glyph, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(area).center());
    // The pen scales too: in an area of 40 by 40 its 1.8 becomes 3.6.
    painter.scale(area.width() / side, area.height() / side);
    painter.strokePath(outlineOf(glyph), QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

} // namespace ui
