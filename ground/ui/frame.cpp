/*
 * Lays out a screen's widgets once, when the frame is made, and afterwards only brings them up to
 * date. Each refresh first decides which widgets show, then has the visible views read their
 * values again, and last places the sheet, whose size can depend on those values. The views keep
 * references to the screen, its commands and the frame's own stage, so these must outlive them.
 * Clicks on key boxes, and beside an open menu, go through the stage as key presses.
 */
#include "ground/ui/frame.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/ui/desk.hpp"
#include "ground/ui/menu_bar.hpp"
#include "ground/ui/window.hpp"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace ui {
namespace {

// The banner and the card beneath it are both drawn with this radius, so their upper corners
// follow the same curve.
constexpr int cardRadius = 14;
constexpr int menuUnits = 220;
/// A branch's name is stored in 25 characters, and every screen's head shows its first 15.
constexpr int shownBranchLength = 15;

/// The dark band at the head of a screen. A dialog's is usually slimmer and says only its title.
class BannerView : public View {
public:
    // The height is settled here from the kind of banner the screen has at this moment; refresh
    // does not change it.
    BannerView(Stage& stage, const Screen& screen) : View(stage), screen_(screen) {
        setFixedHeight(px(slim() ? 44 : 64));
    }

    QSize sizeHint() const override {
        // The allowance beside the title is fixed, not measured from the facts, so the hint stays
        // the same when a user or branch name changes.
        return {theme().textWidth(Type::Strong, title_) + px(slim() ? 140 : 560), height()};
    }

    void refresh() override {
        const Desk& desk = screen_.desk();
        const Banner& banner = desk.banner();
        const QString company = banner.company.isEmpty() ? desk.program() : banner.company;
        // Only a Box with a title of its own shows that title. A Sheet or Panel shows the company
        // even when it has a title, and the program's name stands in when no company is set.
        track(title_, screen_.shape() == Screen::Shape::Box && !screen_.title().isEmpty() ? screen_.title() : company);
        // The order must match the labels in paintFacts, which pairs the two by index.
        if (!slim())
            track(facts_, {banner.user, banner.workstation, text::cut(banner.branch, shownBranchLength),
                           dates::formatLong(desk.clock().today())});
    }

    void describe(Sight& sight) const override { sight.texts << title_ << facts_; }

private:
    bool slim() const { return !screen_.hasFullBanner(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool onCard = screen_.shape() != Screen::Shape::Panel;
        // The box is made twice as high as the view, so that its lower corners fall outside and
        // are clipped. With a height of 64 it reaches down to 128: round at the top, straight
        // where the banner meets what is below.
        if (onCard)
            theme().drawBox(painter, rect().adjusted(0, 0, 0, height()), colour::navy, Qt::transparent, 0, cardRadius);
        else
            painter.fillRect(rect(), colour::navy);
        QRect room = rect().adjusted(px(onCard ? 24 : 20), 0, -px(20), 0);
        room.setLeft(paintLogo(painter, room) + px(12));
        // Every screen paints its head whole when it opens: its lines are copied from pictures of them on the navy.
        if (slim())
            return theme().drawLine(painter, room, title_, Type::Strong, colour::onNavy, Qt::AlignLeft, colour::navy);
        // The facts are painted first because the title and the program's name get only the width
        // they leave.
        room.setRight(paintFacts(painter, room));
        theme().drawLine(painter, {room.left(), px(11), room.width(), px(24)}, title_, Type::Entry, colour::onNavy,
                         Qt::AlignLeft, colour::navy);
        theme().drawLine(painter, {room.left(), px(35), room.width(), px(18)}, screen_.desk().program(), Type::Caption,
                         colour::onNavyMuted, Qt::AlignLeft, colour::navy);
    }

    /// The shop's own picture when the working folder has one. Returns its right edge.
    int paintLogo(QPainter& painter, const QRect& room) {
        const int side = px(slim() ? 24 : 40);
        // Read at the first paint and kept. A failed read gives a null image, which the mark then
        // replaces, so the file is not tried again at each paint.
        if (!logo_)
            logo_ = QImageReader(slim() ? "logo2.bmp" : "logo.bmp").read();
        // Without one, our mark, drawn once: its antialiased outlines cost as much as the rest of the head.
        if (logo_->isNull())
            logo_ = markPicture(side);
        // Fits the picture into a box four times as wide as high without distorting it. With a
        // side of 40, a picture of 200 by 100 becomes 80 by 40, and one of 800 by 100 becomes 160
        // by 20, centred in the height.
        const QSize size = logo_->deviceIndependentSize().toSize().scaled(4 * side, side, Qt::KeepAspectRatio);
        const QRect area(QPoint(room.left(), (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, *logo_);
        return area.right();
    }

    QImage markPicture(int side) const {
        const qreal ratio = devicePixelRatioF();
        // The image has physical pixels but is drawn in logical units: at a ratio of 2, a side of
        // 40 gives 80 by 80 pixels and the mark stays sharp.
        QImage mark(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        mark.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so it must be cleared before drawing.
        mark.fill(Qt::transparent);
        QPainter painter(&mark);
        drawMark(painter, {0, 0, side, side});
        return mark;
    }

    /// From the right edge inwards. Returns where they begin.
    int paintFacts(QPainter& painter, const QRect& room) const {
        const QStringList labels{"Usuario", "Puesto", "Sucursal", "Fecha"};
        int right = room.right();
        // Before the first refresh there are no facts: the index starts at -1, nothing is drawn
        // and the title gets the whole room. This needs the signed qsizetype.
        for (qsizetype index = facts_.size() - 1; index >= 0; --index) {
            // An empty fact takes no room, so the others close up to the right.
            if (facts_[index].isEmpty())
                continue;
            const int width = std::max(theme().textWidth(Type::Strong, facts_[index]),
                                       theme().textWidth(Type::Caption, labels[index]));
            theme().drawLine(painter, {right - width, px(12), width, px(18)}, labels[index], Type::Caption,
                             colour::onNavyMuted, Qt::AlignLeft, colour::navy);
            theme().drawLine(painter, {right - width, px(30), width, px(22)}, facts_[index], Type::Strong,
                             colour::onNavy, Qt::AlignLeft, colour::navy);
            // The next column ends 28 units left of where this one begins: from 1000 with a width
            // of 90, at a scale of one, it ends at 882.
            right -= width + px(28);
        }
        return right;
    }

    const Screen& screen_;
    QString title_;
    QStringList facts_;
    // Empty until the first paint, then the shop's picture or the mark.
    std::optional<QImage> logo_;
};

/// A box of the key strip: the key's name over its caption, or beside it in a dialog.
class KeyView : public View {
public:
    KeyView(Stage& stage, const Command& command, bool slim) : View(stage), command_(command), slim_(slim) {
        setFixedHeight(px(slim ? 34 : 68));
        if (!slim)
            setMaximumWidth(px(190));
    }

    QSize sizeHint() const override {
        const int caption = theme().textWidth(Type::Small, caption_);
        return {slim_ ? capWidth() + caption + px(14) : std::max(px(110), caption + px(20)), height()};
    }

    /// A dialog's box keeps its caption on one line; a panel's folds it onto the two lines beneath the key's name.
    QSize minimumSizeHint() const override {
        if (slim_)
            return sizeHint();
        // Must hold the cap or the wider line of the folded caption, whichever is wider, plus both
        // insets: a cap of 30 and a fold of 60 give 78 at a scale of one.
        return {std::max(capWidth(), theme().fold(Type::Small, caption_).width) + px(captionInset * 2), height()};
    }

    void refresh() override {
        // A new caption changes the size hints, so the layout has to be told. Line breaks and runs
        // of spaces become single spaces first, since the box does its own folding.
        if (track(caption_, command_.caption().simplified()))
            updateGeometry();
        // While the screen is busy the boxes dim even if their commands are available.
        track(enabled_, command_.enabled() && !stage_.busy);
    }

    void describe(Sight& sight) const override {
        sight.texts << caption_;
        sight.boxed << keyName(command_.key);
        // A panel's caption may fold, so it counts as cut only when the box is narrower than the
        // folded text needs, not when one line is too short for it.
        if (slim_ ? !theme().fits(Type::Small, caption_, rect().adjusted(capWidth() + px(8), 0, 0, 0).width())
                  : width() < minimumSizeHint().width())
            sight.cut << caption_;
        // A disabled box still reports its words and key name, but not as a key to press or a
        // button to click.
        if (!enabled_)
            return;
        sight.keys << keyName(command_.key) + ' ' + caption_;
        sight.buttons.push_back({caption_, const_cast<KeyView*>(this)});
    }

private:
    /// How far a panel's caption stands in from the sides of its box.
    static constexpr int captionInset = 9;

    int capWidth() const { return theme().textWidth(Type::Caption, keyName(command_.key)) + px(14); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = enabled_ ? colour::ink : colour::dimmed;
        const QRect cap = slim_ ? QRect(0, px(5), capWidth(), px(24)) : QRect(px(8), px(7), capWidth(), px(20));
        if (!slim_)
            theme().drawBox(painter, rect(), enabled_ ? colour::card : colour::page, colour::line, 1, 10);
        theme().drawBox(painter, cap, enabled_ ? colour::navy : colour::line, Qt::transparent, 0, 5);
        theme().drawLine(painter, cap, keyName(command_.key), Type::Caption, enabled_ ? colour::onNavy : colour::dimmed,
                         Qt::AlignHCenter);
        if (slim_)
            return theme().drawLine(painter, rect().adjusted(cap.right() + px(8), 0, 0, 0), caption_, Type::Small, ink);
        const QRect lines = rect().adjusted(px(captionInset), px(30), -px(captionInset), 0);
        const int line = theme().lineHeight(Type::Small);
        if (theme().fits(Type::Small, caption_, lines.width()))
            return theme().drawLine(painter, {lines.topLeft(), QSize(lines.width(), line)}, caption_, Type::Small, ink);
        const Theme::Fold fold = theme().fold(Type::Small, caption_);
        theme().drawLine(painter, {lines.topLeft(), QSize(lines.width(), line)}, fold.first, Type::Small, ink);
        theme().drawLine(painter, {lines.left(), lines.top() + line, lines.width(), line}, fold.second, Type::Small,
                         ink);
    }

    void mousePressEvent(QMouseEvent*) override {
        // Goes through the stage's post instead of calling press from inside the handler. The
        // lambda holds this view, which must still exist when it runs.
        stage_.post([this] { stage_.press(command_.key); });
    }

    // Refers into the screen's own commands, which must stay in place for as long as the frame
    // lives.
    const Command& command_;
    bool slim_;
    QString caption_;
    bool enabled_ = true;
};

} // namespace

// The views are given stage_, not the parameter, which has been moved from by the time the body
// runs. Widgets that come and go are made here as well, with their conditions kept in the stage,
// so that refresh only shows or hides them.
Frame::Frame(const Screen& screen, Stage stage, QWidget& window)
    : QWidget(&window), screen_(screen), stage_(std::move(stage)), sheet_(new QWidget(this)) {
    const Theme& look = stage_.theme;
    // A panel fills whatever its views leave uncovered, so Qt need not erase it first. A menu's
    // frame paints nothing and could not promise that.
    setAttribute(Qt::WA_OpaquePaintEvent, isPanel());
    auto* whole = new QVBoxLayout(sheet_);
    whole->setContentsMargins({});
    whole->setSpacing(0);
    // The layout sets no limits on the sheet's size, which leaves placeSheet free to make it
    // smaller than its contents ask for when the window is small.
    whole->setSizeConstraint(QLayout::SetNoConstraint);
    // A menu is its content alone, without banner, heading, status line or key strip.
    if (isMenu()) {
        whole->addWidget(build(screen.content_, stage_));
        return;
    }
    const int side = look.px(isPanel() ? 20 : 24);
    whole->addWidget(new BannerView(stage_, screen));
    if (!screen.menus_.empty())
        whole->addWidget(menuBar(stage_, screen.menus_, side));

    auto* body = new QVBoxLayout;
    whole->addLayout(body, 1);
    body->setContentsMargins(side, look.px(isPanel() ? 14 : 20), side, look.px(isPanel() ? 12 : 20));
    body->setSpacing(look.px(isPanel() ? 8 : 14));

    addWhen(*body, textView(stage_, screen.heading_, Type::Heading, colour::ink),
            [&screen] { return !screen.heading_().isEmpty(); });
    body->addWidget(build(screen.content_, stage_), 1);
    // A panel keeps its status line even when empty, so the content above does not shift as
    // messages come and go; a dialog gives up the line until there is something to say.
    addWhen(*body,
            textView(
                stage_, [&screen] { return screen.status(); }, Type::Small, colour::muted),
            [this] { return isPanel() || !screen_.status().isEmpty(); });
    if (QWidget* strip = keyStrip())
        addWhen(*body, strip, screen.keyStripShown_);
}

Frame::~Frame() {
    // The views refer to the stage, which goes before QWidget would delete them.
    delete sheet_;
}

// Without a condition the widget is not entered in the stage's list, so refresh leaves it shown.
void Frame::addWhen(QBoxLayout& layout, QWidget* widget, Condition shown) {
    layout.addWidget(widget);
    if (shown)
        stage_.conditional.emplace_back(widget, std::move(shown));
}

// Returns null when no command has a caption, and the constructor then adds no strip. The strip is
// made only when the first captioned command turns up.
QWidget* Frame::keyStrip() {
    QWidget* strip = nullptr;
    QHBoxLayout* boxes = nullptr;
    for (const Command& command : screen_.commands_) {
        if (command.caption().isEmpty())
            continue;
        if (!strip) {
            strip = new QWidget;
            boxes = new QHBoxLayout(strip);
            boxes->setContentsMargins({});
            boxes->setSpacing(theme().px(isPanel() ? 6 : 12));
        }
        auto* box = new KeyView(stage_, command, !isPanel());
        // A panel's boxes share the width equally, up to their greatest width; a dialog's keep to
        // the width of their words.
        boxes->addWidget(box, isPanel() ? 1 : 0);
        // Other commands keep their box and are dimmed while unavailable.
        if (command.hidesWhenUnavailable)
            stage_.conditional.emplace_back(box, [&command] { return command.enabled(); });
    }
    if (boxes)
        boxes->addStretch(0);
    return strip;
}

// The order matters: showing and hiding comes before the views are read, and the sheet is measured
// only after their texts are current. When the window itself is not visible the values are still
// refreshed, but nothing is placed or shown.
void Frame::refresh(bool inFront, bool busy) {
    stage_.inFront = inFront;
    stage_.busy = busy;
    for (const auto& [widget, shown] : stage_.conditional) {
        // isHidden reads the widget's own flag, so it is right even while the frame is not on
        // screen. Setting it only on a change spares needless layout work.
        if (const bool hidden = !shown(); hidden != widget->isHidden())
            widget->setHidden(hidden);
    }
    // An item that is not shown is not asked for its words, which may have no meaning just then.
    for (View* view : stage_.views) {
        // Asks whether the view would be seen if the frame were, so the first refresh reaches the
        // views before show is called. A view inside a hidden container is passed over.
        if (view->isVisibleTo(this))
            view->refresh();
    }
    if (!parentWidget()->isVisible())
        return;
    setGeometry(parentWidget()->rect());
    // Placed before show, so the sheet does not appear first at an old position.
    placeSheet();
    show();
}

// A panel keeps the whole area, a menu hangs below its title in the parent, a sheet fills all but
// a margin, and a box is sized to its content and centred.
void Frame::placeSheet() {
    QRect area = rect();
    if (isMenu()) {
        // As wide as its widest entry needs, so that none is cut.
        const QSize wanted = sheet_->layout()->sizeHint();
        area = {padArea(*parentWidget(), screen_.title()).bottomLeft(),
                QSize(std::max(theme().px(menuUnits), wanted.width()), wanted.height())};
    } else if (isSheet()) {
        const int margin = theme().px(16);
        area = rect().adjusted(margin, margin, -margin, -margin);
    } else if (!isPanel()) {
        const QSize most = size() - QSize(theme().px(32), theme().px(32));
        // Until its layouts have run, the card would be measured as it was before an item came or changed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLayout& layout = *sheet_->layout();
        // With a hint of 500, a least width of 460 and a remembered 620, the card is 620 wide. A
        // window that allows only 568 caps it there, and 568 is then what is remembered.
        const int width = std::min(std::max({layout.sizeHint().width(), theme().px(460), cardWidth_}), most.width());
        // Wrapped text gets taller as it gets narrower, so the width has to be settled first.
        const int height = layout.hasHeightForWidth() ? layout.heightForWidth(width) : layout.sizeHint().height();
        cardWidth_ = width;
        area.setSize({width, std::min(height, most.height())});
        area.moveCenter(rect().center());
    }
    if (area != sheet_->geometry()) {
        sheet_->setGeometry(area);
        // The frame itself paints the card, its rim and the scrim, so moving the sheet means
        // repainting the frame.
        update();
    }
}

void Frame::describe(Sight& sight) const {
    for (const View* view : stage_.views) {
        if (view->isVisibleTo(this))
            view->describe(sight);
    }
    // Taken from the screen, so it is reported even when the status line is not among the visible
    // views.
    sight.status = screen_.status();
}

bool Frame::offer(const Control& control, const Keystroke& stroke) {
    // Controls are matched by address. The result is false both when no view belongs to the
    // control and when its view does not take the key.
    const auto view = std::ranges::find(stage_.views, &control, &View::control);
    return view != stage_.views.end() && (*view)->take(stroke);
}

// Receives presses that no child has taken. For a menu they count as Esc; for other shapes they
// end here and do not reach the parent.
void Frame::mousePressEvent(QMouseEvent*) {
    if (isMenu())
        stage_.post([this] { stage_.press(Esc); });
}

// Must agree with paintEvent, which is why both use sheetBox and the same radius. A menu gives an
// empty ground because its frame paints nothing.
Ground Frame::ground() const {
    if (isMenu())
        return {};
    if (isPanel())
        return {colour::page, rect()};
    return {colour::card, theme().boxInterior(sheetBox(), 0, cardRadius)};
}

QRect Frame::sheetBox() const {
    return sheet_->geometry().adjusted(0, 1, 0, 0);
}

void Frame::paintEvent(QPaintEvent* event) {
    if (isMenu())
        return;
    QPainter painter(this);
    // A scan repaints the list, the product's card and the total, and filling the page beneath them first would add a
    // good part to its painting: the frame paints only what they leave to show.
    painter.setClipRegion(event->region().subtracted(coveredWithin(stage_, *this)));
    painter.fillRect(rect(), isPanel() ? colour::page : colour::scrim);
    if (isPanel())
        return;
    const int rim = theme().px(1.5);
    // The halo is drawn first and larger by the rim on each side, with a radius larger to match,
    // so only an even edge of it remains once the card covers it.
    theme().drawBox(painter, sheet_->geometry().adjusted(-rim, -rim, rim, rim), colour::halo, Qt::transparent, 0,
                    cardRadius + 1.5);
    theme().drawBox(painter, sheetBox(), colour::card, Qt::transparent, 0, cardRadius);
}

} // namespace ui
