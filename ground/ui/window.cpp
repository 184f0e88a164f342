/*
 * Paints the backdrop, turns key presses, composed text and the close box into keystrokes for
 * `enqueue_`, and lays the message strip over the window. `setStrip` stores, shows and repaints
 * the text but doesn't place it: `raiseStrip` does the geometry and the stacking, and has to run
 * again after the text or the window size changes. The strip is a child widget that reads its text
 * back from the window when it paints.
 */
#include "ground/ui/window.hpp"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

class Window::Strip : public QWidget {
public:
    explicit Strip(Window& window) : QWidget(&window), window_(window) { hide(); }

    // Used both to measure in `raiseStrip` and to paint, so that folded text gets the width it was
    // measured for.
    static QMargins margins(const Theme& look) { return {look.px(24), look.px(10), look.px(24), look.px(10)}; }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Theme look = window_.theme();
        look.drawBox(painter, rect(), colour::amber, colour::onAmber, 1, 12);
        const QString& text = window_.strip();
        if (!text.contains(u'\n') && look.fits(Type::Entry, text, width()))
            look.drawLine(painter, rect(), text, Type::Entry, colour::ink, Qt::AlignHCenter);
        else // a warning is read whole, on as many lines as it takes
            look.drawParagraph(painter, rect().marginsRemoved(margins(look)), text, Type::Entry, colour::ink,
                               Qt::AlignHCenter | Qt::AlignVCenter);
    }

    Window& window_;
};

Window::Window(const QString& program, std::function<void(const Keystroke&)> enqueue)
    : enqueue_(std::move(enqueue)), strip_(new Strip(*this)) {
    setWindowTitle(program);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1024, 768);
    setFocus();

    QPixmap icon(64, 64);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    drawMark(painter, icon.rect());
    // The painter must let go of the pixmap before it is handed on as the icon.
    painter.end();
    // The relative path is looked up in the working directory; if no image loads from it, the
    // drawn mark serves.
    const QPixmap shopsOwn("class.ico");
    setWindowIcon(shopsOwn.isNull() ? icon : shopsOwn);
}

void Window::setStatus(const QString& text) {
    status_ = text;
    update();
}

void Window::setStrip(const QString& text) {
    stripText_ = text;
    strip_->setVisible(!text.isEmpty());
    strip_->update();
}

void Window::raiseStrip() {
    if (stripText_.isEmpty())
        return;
    const Theme look = theme();
    const QMargins margins = Strip::margins(look);
    int widest = 0;
    for (const QString& line : stripText_.split(u'\n'))
        widest = std::max(widest, look.textWidth(Type::Entry, line));
    // If `px` left sizes as they are, a window 1024 wide would give text of 500 a strip of 548,
    // and text of 1200 one of 992.
    const int stripWidth = std::min(widest + margins.left() + margins.right(), width() - look.px(32));
    // A line that does not fit the window is folded onto more, and the strip grows upwards from where it stands.
    const QRect text = QFontMetrics(look.font(Type::Entry))
                           .boundingRect(QRect(0, 0, stripWidth - margins.left() - margins.right(), height()),
                                         Qt::AlignHCenter | Qt::TextWordWrap, stripText_);
    QRect area(0, 0, stripWidth, std::max(look.px(46), text.height() + margins.top() + margins.bottom()));
    area.moveCenter({width() / 2, 0});
    // Fixes the bottom edge whatever the height: a strip of the least height is centred about
    // `px(104)` above the window's bottom.
    area.moveBottom(height() - look.px(104) + look.px(46) / 2);
    strip_->setGeometry(area);
    strip_->raise();
}

bool Window::event(QEvent* event) {
    switch (event->type()) {
    // Taken here, before `QWidget::event` could use Tab and Backtab to move the focus.
    case QEvent::KeyPress: pressed(*static_cast<QKeyEvent*>(event)); return true;
    case QEvent::InputMethod:
        // Accented letters composed with a dead key arrive this way.
        for (const QChar symbol : static_cast<QInputMethodEvent*>(event)->commitString())
            enqueue_(keystrokeFor(symbol));
        return true;
    case QEvent::Close:
        // The window doesn't close itself: the request goes into the queue as an Esc marked
        // `fromCloseBox`.
        event->ignore();
        enqueue_({.key = Esc, .fromCloseBox = true});
        return true;
    default: return QWidget::event(event);
    }
}

void Window::pressed(const QKeyEvent& event) {
    const auto code = static_cast<Qt::Key>(event.key());
    // A modifier or lock key pressed alone is no keystroke; AltGr lies outside the range and is
    // tested apart.
    if ((code >= Qt::Key_Shift && code <= Qt::Key_ScrollLock) || code == Qt::Key_AltGr)
        return;
    // Leaves out the keypad flag, so that a digit gives the same key from either place.
    Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool prints = !event.text().isEmpty() && event.text().front().isPrint();
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // Shift already shows in the text ("A" and not "a") or in Backtab itself, so keeping it would
    // make a second key of the same stroke.
    if (prints || code == Qt::Key_Backtab)
        modifiers &= ~Qt::ShiftModifier;
    const Key key(modifiers, code == Qt::Key_Enter ? Qt::Key_Return : code);
    // With Ctrl or Alt the text is left blank, so Alt+S reaches the queue as a command and not as
    // a typed letter.
    enqueue_({key, prints && !command ? event.text() : QString(), event.timestamp()});
}

void Window::paintEvent(QPaintEvent*) {
    const Theme look = theme();
    QPainter painter(this);
    painter.fillRect(rect(), colour::navy);
    const QPoint middle = rect().center();
    drawMark(painter, {middle - QPoint(look.px(36), look.px(90)), QSize(look.px(72), look.px(72))});
    look.drawLine(painter, {0, middle.y(), width(), look.px(50)}, windowTitle(), Type::Large, colour::onNavy,
                  Qt::AlignHCenter);
    look.drawLine(painter, {0, middle.y() + look.px(56), width(), look.px(30)}, status_, Type::Entry,
                  colour::onNavyMuted, Qt::AlignHCenter);
}

void drawMark(QPainter& painter, const QRect& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // The mark is drawn on a grid of 40 by 40 units; for the icon of 64 pixels a unit is 1.6.
    painter.scale(square.width() / 40.0, square.height() / 40.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour::accent);
    painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
    painter.setBrush(colour::onNavy);
    painter.drawPolygon(
        QPolygonF({{11, 9}, {29, 9}, {29, 32}, {26, 29.5}, {23, 32}, {20, 29.5}, {17, 32}, {14, 29.5}, {11, 32}}));
    painter.setPen(QPen(colour::accent, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, 14.5), QPointF(25, 14.5));
    painter.drawLine(QPointF(15, 19), QPointF(25, 19));
    painter.drawLine(QPointF(15, 23.5), QPointF(20, 23.5));
    painter.restore();
}

} // namespace ui
