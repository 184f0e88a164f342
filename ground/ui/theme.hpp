#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

namespace ui {

namespace colour {
inline constexpr QColor page{0xEE, 0xF1, 0xF6}, card{0xFF, 0xFF, 0xFF}, stripe{0xF6, 0xF8, 0xFB};
inline constexpr QColor line{0xD8, 0xDE, 0xE7}, edge{0xA9, 0xB4, 0xC3};
inline constexpr QColor ink{0x10, 0x1B, 0x2B}, muted{0x4F, 0x5D, 0x70}, dimmed{0x9A, 0xA5, 0xB4};
inline constexpr QColor navy{0x12, 0x26, 0x42}, onNavy{0xFF, 0xFF, 0xFF}, onNavyMuted{0xA9, 0xBC, 0xD8};
inline constexpr QColor accent{0x14, 0x5C, 0xD9}, accentWash{0xDF, 0xEA, 0xFC}, focusGround{0xFF, 0xFC, 0xE8};
inline constexpr QColor good{0x0B, 0x72, 0x45}, alert{0xB4, 0x23, 0x18};
inline constexpr QColor amber{0xFF, 0xC9, 0x4D}, amberWash{0xFF, 0xF1, 0xCC}, onAmber{0x4A, 0x30, 0x00};
inline constexpr QColor scrim{0x0B, 0x16, 0x27, 0x96}, halo{0xFF, 0xFF, 0xFF, 0x38};
} // namespace colour

enum class Type { Caption, Small, Body, Strong, Entry, Code, Heading, Large, Headline, Total };

/// The one look of both programs. Every measure is given for 1024 by 768 and grows with the display.
class Theme {
public:
    explicit Theme(QSize display = {1024, 768});

    int px(double units) const { return qRound(units * scale_); }
    QFont font(Type type) const;
    int lineHeight(Type type) const;
    int textWidth(Type type, const QString& text) const;
    /// Gives the scroll bars inside a widget the theme's look.
    void dressScrollBars(QWidget& widget) const;
    /// Paints a scroll bar so dressed, given where its style sets the handle: the handle alone, on nothing.
    void drawScrollHandle(QPainter& painter, const QRect& slider) const;
    /// A rounded rectangle whose border lies inside `area`.
    void drawBox(QPainter& painter, const QRect& area, QColor fill, QColor border = Qt::transparent,
                 double thickness = 1, double radius = 8) const;
    /// The pixels that such a box, of an opaque fill and border, paints over wholly: all but its corners.
    QRegion boxInterior(const QRect& area, double thickness = 1, double radius = 8) const;
    /// One line, cut with an ellipsis when it does not fit. A `ground` says that `area`, and what lies a few pixels
    /// around it, is all of that opaque colour: the text is then copied from a picture of it on that colour, drawn
    /// once. Given `groundArea`, the colour lies only there, and a picture that reaches out of it is not copied.
    void drawLine(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                  Qt::Alignment alignment = Qt::AlignLeft, QColor ground = Qt::transparent,
                  const QRect& groundArea = {}) const;
    /// Whether drawLine() shows the text whole in that width, rather than cut with an ellipsis.
    bool fits(Type type, const QString& text, int width) const;
    /// A text set on two lines: folded at the blank that leaves the wider line narrowest, where a word and not a sign
    /// such as "/" begins the second line. A text of one word stays whole, on the first.
    struct Fold {
        QString first;
        QString second;
        int width = 0; ///< of the wider line
    };
    Fold fold(Type type, const QString& text) const;
    /// One line with all digits of one width, so that figures line up. It shrinks to fit: a figure is never cut.
    void drawFigure(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                    Qt::Alignment alignment = Qt::AlignRight, QColor ground = Qt::transparent,
                    const QRect& groundArea = {}) const;
    int figureWidth(Type type, const QString& text) const;
    /// A text wrapped at its blanks onto as many lines as the width of `area` asks, set in it as the painter sets a
    /// text with word wrap. A `ground` and `groundArea` say what they say to drawLine().
    void drawParagraph(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                       Qt::Alignment alignment = Qt::AlignLeft, QColor ground = Qt::transparent,
                       const QRect& groundArea = {}) const;

    bool operator==(const Theme&) const = default;

private:
    enum class Setting { Line, Figure, Paragraph };
    /// Draws the line, figure or paragraph from a picture kept of it on `ground`. False, having drawn nothing, where a
    /// picture could not show it exactly as drawing it would: on a scaled painter, on a device that is no image, or
    /// where it would reach out of `groundArea`.
    bool drawKept(QPainter& painter, const QRect& area, const QString& text, Type type, QColor ink,
                  Qt::Alignment alignment, QColor ground, const QRect& groundArea, Setting setting) const;

    double scale_;
};

} // namespace ui
