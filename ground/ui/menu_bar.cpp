/*
 * Builds the strip of menu pads and finds a pad's place again by its caption. `menuBar` puts one
 * `PadView` for each menu in a row on a `BarView`. A pad takes its caption as object name, and
 * `padArea` searches by that name. A click posts a press of the menu's own key to the stage, so
 * the pad itself knows nothing of what the menu does.
 */
#include "ground/ui/menu_bar.hpp"

#include <QBoxLayout>
#include <QPainter>

namespace ui {
namespace {

constexpr int barUnits = 32;
constexpr int padPadding = 12;

/// A caption with the letter of its key underlined.
class PadView : public View {
public:
    PadView(Stage& stage, const Screen::Menu& menu) : View(stage), menu_(menu) {
        setObjectName(menu.caption);
        setToolTip(keyName(menu.key));
        setAttribute(Qt::WA_Hover);
        setFixedSize(theme().textWidth(Type::Small, menu.caption) + px(2 * padPadding), px(barUnits));
    }

    void describe(Sight& sight) const override {
        sight.texts << menu_.caption;
        sight.buttons.push_back({menu_.caption, const_cast<PadView*>(this)});
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool hovered = underMouse();
        if (hovered)
            theme().drawBox(painter, rect().adjusted(0, px(3), 0, -px(4)), colour::accentWash, Qt::transparent, 0, 6);
        // Every screen paints its menu bar when it opens, and a text drawn with its letter marked is shaped again each
        // time: the caption is copied from a picture of it on the bar, and the letter underlined beneath.
        const QString& caption = menu_.caption;
        // The background has to match what lies beneath the caption: the bar's stripe, or nothing
        // once the hover wash is painted.
        theme().drawLine(painter, rect(), caption, Type::Small, colour::ink, Qt::AlignHCenter,
                         hovered ? Qt::transparent : colour::stripe);
        // A caption without its key's letter gets no underline. "Ayuda" with the key Y gives 1, so
        // the line starts after the width of "A" and is as wide as "y".
        if (const qsizetype letter = caption.indexOf(QChar(menu_.key.key()), 0, Qt::CaseInsensitive); letter >= 0) {
            const QFontMetrics metrics(theme().font(Type::Small));
            // This repeats the centring of the text drawn above; if the caption is ever aligned
            // otherwise, the underline has to move with it.
            const int left = (width() - theme().textWidth(Type::Small, caption)) / 2;
            const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
            painter.fillRect(left + theme().textWidth(Type::Small, caption.left(letter)),
                             baseline + metrics.underlinePos(), theme().textWidth(Type::Small, caption.mid(letter, 1)),
                             std::max(metrics.lineWidth(), 1), colour::ink);
        }
    }

    void mousePressEvent(QMouseEvent*) override {
        stage_.post([this] { stage_.press(menu_.key); });
    }

    // A reference into the vector given to `menuBar`: its menus must stay in place for as long as
    // the pad lives.
    const Screen::Menu& menu_;
};

class BarView : public View {
public:
    using View::View;

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colour::stripe);
        painter.fillRect(0, height() - 1, width(), 1, colour::line);
    }
};

} // namespace

QWidget* menuBar(Stage& stage, const std::vector<Screen::Menu>& menus, int margin) {
    auto* bar = new BarView(stage);
    auto* pads = new QHBoxLayout(bar);
    // The first pad starts its own padding to the left of `margin`, so that its caption, not its
    // edge, stands at `margin`.
    pads->setContentsMargins(margin - stage.theme.px(padPadding), 0, 0, 0);
    pads->setSpacing(0);
    for (const Screen::Menu& menu : menus)
        pads->addWidget(new PadView(stage, menu));
    pads->addStretch(1);
    return bar;
}

QRect padArea(const QWidget& window, const QString& caption) {
    const QList<QWidget*> pads = window.findChildren<QWidget*>(caption);
    // No match gives a null rectangle, which `popUpMenu` takes to mean that there is no pad.
    return pads.isEmpty() ? QRect() : QRect(pads.last()->mapTo(&window, QPoint()), pads.last()->size());
}

} // namespace ui
