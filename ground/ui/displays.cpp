/*
 * Builds the widgets that show a node's text, figure, picture or button, and picks one by the
 * node's kind. Most of them keep the functions that yield their words: refresh() calls these and
 * compares the result with the copies held, and painting, size hints and describe() then work from
 * the copies alone. So a view is blank until its first refresh(), and shows a change only after
 * another. Clicks and wheel turns are posted to the stage instead of acting inside their event.
 * Texts look up the ground beneath them before they are drawn, so that they can be drawn for its
 * colour.
 */
#include "ground/ui/view.hpp"

#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>
#include <QWheelEvent>
#include <typeinfo>
#include <utility>

namespace ui {

// The view joins the stage's list while its derived part is still to be built, so its virtual
// methods may be called through that list only once the whole constructor has run.
View::View(Stage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    stage.views.push_back(this);
}

// Struck shares the ink of Muted, and a tone without a case of its own, such as Normal, gets plain
// ink. IndicatorView chooses another colour for Normal before it asks here.
QColor inkOf(Tone tone) {
    switch (tone) {
    case Tone::Muted:
    case Tone::Struck: return colour::muted;
    case Tone::Good: return colour::good;
    case Tone::Alert: return colour::alert;
    default: return colour::ink;
    }
}

// Joins what the views inside `ground` cover into one region in the coordinates of `ground`. A
// view at (30, 50) that covers its own 100 by 40 adds the rectangle from (30, 50) to (130, 90).
// The ground itself is left out, as it would otherwise count as covering itself.
QRegion coveredWithin(const Stage& stage, const QWidget& ground) {
    QRegion covered;
    for (const View* view : stage.views) {
        if (view == &ground || !ground.isAncestorOf(view) || !view->isVisibleTo(&ground))
            continue;
        // Only where the view can paint: a parent may cut it off.
        if (const QRegion own = view->covers(); !own.isEmpty())
            covered += (own & view->visibleRegion()).translated(view->mapTo(&ground, QPoint()));
    }
    return covered;
}

// Climbs from the widget to the nearest ancestor that is a Grounding and moves its area into the
// widget's coordinates. For a text at (10, 5) in a plain holder at (20, 40) on a card, the offset
// grows to (30, 45), and the card's area is shifted by (-30, -45). The result is an empty Ground
// as soon as something that may paint for itself lies between: a subclass of QWidget can paint
// anything, hence the test for the exact type.
Ground groundBeneath(const QWidget& widget) {
    QPoint offset = widget.pos();
    for (const QWidget* under = widget.parentWidget(); under; under = under->parentWidget()) {
        if (const auto* grounding = dynamic_cast<const Grounding*>(under)) {
            Ground ground = grounding->ground();
            ground.area.translate(-offset);
            return ground;
        }
        // A holder that only lays its children out paints nothing.
        if (typeid(*under) != typeid(QWidget) || under->autoFillBackground() || under->isWindow())
            return {};
        // pos() is relative to the parent, so the holder's own place is added only once the climb
        // goes past it.
        offset += under->pos();
    }
    return {};
}

namespace {

/// Shows the words of a label and a text.
class Worded : public View {
public:
    // Stores the functions without calling them; label_ and text_ stay empty until refresh(). The
    // fixed vertical policy holds for derived views that set no other.
    Worded(Stage& stage, Words label, Words text) : View(stage), readLabel_(std::move(label)), read_(std::move(text)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The label is taken over first, so that a repaint or new layout caused by the text already
    // sees the new label. The text is swapped in before repaintText(), which needs both the old
    // words and the new. Either change can alter the size hint, so the layout is told once,
    // whichever of the two changed.
    void refresh() override {
        const bool newLabel = track(label_, readLabel_());
        if (QString now = read_(); now != text_) {
            const QString before = std::exchange(text_, std::move(now));
            repaintText(before);
            updateGeometry();
        } else if (newLabel) {
            updateGeometry();
        }
    }

    // Only a text with a label also becomes a label and value pair; the others appear among the
    // texts alone.
    void describe(Sight& sight) const override {
        sight.texts << label_ << text_;
        if (!label_.isEmpty())
            sight.values.push_back({label_, text_});
    }

protected:
    /// After the text changed from `before`.
    virtual void repaintText(const QString& before) {
        // Painting the whole view is right for any view; TextView and TotalView override this to
        // paint less.
        static_cast<void>(before);
        update();
    }

    // The words as refresh() last read them. Size, painting and description all use these copies,
    // so they agree with each other even when the program's data has moved on since.
    QString label_;
    QString text_;

private:
    Words readLabel_;
    Words read_;
};

class TextView : public Worded {
public:
    TextView(Stage& stage, Words label, Words text, Type type, QColor ink, Qt::Alignment alignment, bool wraps)
        : Worded(stage, std::move(label), std::move(text)), type_(type), ink_(ink), alignment_(alignment),
          wraps_(wraps) {
        // Replaces the policy set by Worded. A wrapped text takes its height from its width and
        // may be given more; an unwrapped one keeps the height of its line.
        QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
        policy.setHeightForWidth(wraps);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        if (!wraps_)
            return {theme().textWidth(type_, text_), theme().lineHeight(type_)};
        // The widest line that a wrapped text asks for. A shorter text asks for less, because
        // wrapped() returns the extent of the words and not the room offered.
        constexpr int comfortableLine = 620;
        return wrapped(px(comfortableLine));
    }

    // A minimum width of 0 keeps a long text from forcing its window wider; an unwrapped one is
    // cut instead, which describe() reports. The -1 below is Qt's way of saying that height does
    // not depend on width.
    QSize minimumSizeHint() const override { return {0, theme().lineHeight(type_)}; }
    int heightForWidth(int width) const override { return wraps_ ? wrapped(width).height() : -1; }

    void describe(Sight& sight) const override {
        Worded::describe(sight);
        if (!wraps_ && !theme().fits(type_, text_, width()))
            sight.cut << text_;
    }

private:
    /// A till's current product changes its lines at every scan, and the rest of their width lies over the boxes
    /// beneath, which would be painted again with them.
    void repaintText(const QString& before) override {
        // In a wrapped text one changed word can move every line after it, so no smaller part can
        // be picked out.
        if (wraps_)
            return update();
        // The old area is needed as well as the new: when a text gets shorter, the end of the old
        // one must be painted over.
        update(inked(before) | inked(text_));
    }

    /// Where a line of the text can leave ink: its width, with room for glyphs that reach past their advance.
    QRect inked(const QString& text) const {
        // An empty text leaves no ink, and joining a null rectangle to the other one in
        // repaintText() leaves that one unchanged.
        if (text.isEmpty())
            return {};
        // With a view 300 wide, a text of 92 and px(8) equal to 8, the room is 100. It starts at
        // 200 when aligned right, at 100 when centred and at 0 otherwise. This must follow the
        // alignment that paintEvent() uses, or stale glyphs would stay on the screen.
        const int room = std::min(width(), theme().textWidth(type_, text) + px(8));
        const int left = alignment_ & Qt::AlignRight     ? width() - room
                         : alignment_ & Qt::AlignHCenter ? (width() - room) / 2
                                                         : 0;
        return {left, 0, room, height()};
    }

    QSize wrapped(int width) const {
        // QWIDGETSIZE_MAX leaves the height open, so that only the width limits the text and the
        // height follows from its lines.
        const QRect room(0, 0, width, QWIDGETSIZE_MAX);
        return QFontMetrics(theme().font(type_)).boundingRect(room, Qt::TextWordWrap, text_).size() + QSize(2, 0);
    }

    /// Every screen paints its texts whole as it opens, and blending their glyphs, and laying a paragraph out into
    /// lines, is most of what that costs: on the card or page beneath, they are copied from pictures kept of them
    /// there.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Ground ground = groundBeneath(*this);
        const QRect area = groundArea(ground.area);
        // Transparent stands for a ground that is not known, either because none was found or
        // because none of it lies under the view.
        const QColor colour = area.isEmpty() ? QColor(Qt::transparent) : ground.colour;
        if (!wraps_)
            return theme().drawLine(painter, rect(), text_, type_, ink_, alignment_, colour, area);
        theme().drawParagraph(painter, rect(), text_, type_, ink_, alignment_ | Qt::AlignVCenter, colour, area);
    }

    /// The rectangle of the ground that holds the most of the view.
    QRect groundArea(const QRegion& ground) const {
        // Stays empty when no part touches the view, since an overlap of 0 never beats another 0.
        // The part is returned whole, not trimmed to the view, and of equal overlaps the first is
        // kept.
        QRect best;
        for (const QRect& part : ground) {
            if ((part & rect()).width() * (part & rect()).height() > (best & rect()).width() * (best & rect()).height())
                best = part;
        }
        return best;
    }

    Type type_;
    QColor ink_;
    Qt::Alignment alignment_;
    bool wraps_;
};

/// A passage: whole lines of a text from its scroll's first, as many as its room has, and, while some are out of view,
/// a bar at its right edge that shows which.
class PassageView : public Worded {
public:
    // The node must have a scroll, which displayView() checks before it makes this view. The
    // scroll is held by reference and is shared with whatever else moves it, so it has to outlive
    // the view.
    PassageView(Stage& stage, const Node& node, Type type)
        : Worded(stage, node.label, node.text), scroll_(*node.scroll), type_(type) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        constexpr int comfortableLine = 620;
        // Asks for the height of the whole text. Where the layout grants less, the rest is reached
        // by scrolling.
        return {px(comfortableLine), heightForWidth(px(comfortableLine))};
    }
    QSize minimumSizeHint() const override { return {0, lineHeight()}; }
    int heightForWidth(int width) const override { return static_cast<int>(linesOf(width).size()) * lineHeight(); }

    // Laying out at every refresh is also how a moved scroll becomes visible: moving it changes
    // neither text nor size, only the first line.
    void refresh() override {
        Worded::refresh();
        layOut();
    }

    // Goes by what can really be seen: a line wholly within the visible part is in view, one that
    // is partly hidden is cut, and one hidden altogether is not listed.
    void describe(Sight& sight) const override {
        Worded::describe(sight);
        const QRect seen = visibleRegion().boundingRect();
        for (int line = scroll_.first(); line < scroll_.first() + shown() && line < std::ssize(lines_); ++line) {
            if (seen.contains(lineArea(line)))
                sight.inView << lines_[line];
            else if (seen.intersects(lineArea(line)))
                sight.cut << lines_[line];
        }
    }

private:
    int lineHeight() const { return theme().lineHeight(type_); }
    int barWidth() const { return px(10); }
    // Counts whole lines only: a height of 100 holds four lines of 24. At least one is claimed
    // however low the view is.
    int shown() const { return std::max(height() / lineHeight(), 1); }
    QRect lineArea(int line) const {
        return {0, (line - scroll_.first()) * lineHeight(), width() - barWidth(), lineHeight()};
    }

    /// The text set at its blanks into lines that width less the bar's: each paragraph of it begins a line, and an
    /// empty one is an empty line, as the layout gives it.
    QStringList linesOf(int width) const {
        QStringList lines;
        const QFont font = theme().font(type_);
        for (const QString& paragraph : text_.split(u'\n')) {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            // A word longer than the line is broken inside rather than running under the bar.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The bar's width is always taken off, needed or not. Whether it is needed depends
                // on the number of lines, and that number would change if the width did. The width
                // also has to be set before the line knows which characters it holds.
                line.setLineWidth(std::max(width - barWidth(), 1));
                // Trimming drops the blank at which the line was broken, and any indentation at
                // the start of a paragraph with it.
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return lines;
    }

    /// Again whenever the text or the room changes, and the scroll is told.
    void layOut() {
        // Breaking the text into lines is costly, so it is done again only when the text, the
        // width or the number of lines that fit differs from last time.
        if (const Laid now{text_, width(), shown()}; now != laid_) {
            laid_ = now;
            lines_ = linesOf(width());
            scroll_.laidOut(static_cast<int>(lines_.size()), shown());
            update();
        }
        // Stands outside the condition because the scroll can move without a new layout, and after
        // it because laidOut() gives the scroll its new limits first.
        track(first_, scroll_.first());
    }

    // A new width breaks the lines elsewhere, and this cannot wait for the next refresh().
    void resizeEvent(QResizeEvent*) override { layOut(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Ground ground = groundBeneath(*this);
        const bool onGround = ground.area.contains(rect());
        for (int line = scroll_.first(); line < scroll_.first() + shown() && line < std::ssize(lines_); ++line)
            theme().drawLine(painter, lineArea(line), lines_[line], type_, colour::ink, Qt::AlignLeft,
                             onGround ? ground.colour : QColor(Qt::transparent));
        if (!scroll_.needed())
            return;
        const int total = static_cast<int>(lines_.size());
        const int track = height();
        const int handle = std::max(track * shown() / total, px(24));
        const int top = (track - handle) * scroll_.first() / std::max(total - shown(), 1);
        theme().drawScrollHandle(painter, {width() - barWidth(), top, barWidth(), handle});
    }

    void wheelEvent(QWheelEvent* event) override {
        // An ordinary wheel notch is 120, so it moves three lines, and turning the wheel up gives
        // a negative count. A turn of less than 40 in one event comes to 0 and is dropped.
        const int lines = -event->angleDelta().y() / 40;
        if (lines != 0)
            stage_.post([&scroll = scroll_, lines] { scroll.by(lines); });
    }

    // What lines_ was made from. No widget has a width of -1, so the first layOut() always does
    // the work.
    struct Laid {
        QString text;
        int width = -1;
        int shown = 0;
        bool operator==(const Laid&) const = default;
    };

    Scroll& scroll_;
    Type type_;
    QStringList lines_;
    Laid laid_;
    int first_ = 0; ///< of the lines painted
};

/// A form's label: on one line where the form has room for it, else folded at a blank onto two lines of smaller
/// type, which take no more height than the field beside it; so it gives way to the fields, and is cut only where
/// even its two lines do not fit.
class LabelView : public Worded {
public:
    LabelView(Stage& stage, Words text) : Worded(stage, "", std::move(text)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {theme().textWidth(whole, text_), theme().lineHeight(whole)}; }
    // The narrowest width at which nothing is cut: that of the wider half, or of the whole text
    // when it cannot be folded. The layout may shrink the label this far to leave room for the
    // fields.
    QSize minimumSizeHint() const override {
        const Fold fold = folded();
        return {std::max(fold.firstWidth, fold.secondWidth), theme().lineHeight(whole)};
    }

    void describe(Sight& sight) const override {
        Worded::describe(sight);
        if (width() < minimumSizeHint().width())
            sight.cut << text_;
    }

private:
    static constexpr Type whole = Type::Body;
    static constexpr Type halves = Type::Small;

    struct Fold {
        QString first;
        QString second;
        int firstWidth = 0;
        int secondWidth = 0;
    };

    /// At the blank that leaves the wider of the two lines narrowest, where a word and not a sign such as "/" begins
    /// the second line. A text of one word stays whole.
    Fold folded() const {
        // simplified() leaves single blanks and none at the ends, so there is always a character
        // after a blank for the test below to read.
        const QString text = text_.simplified();
        Fold best{text, {}, theme().textWidth(whole, text), 0};
        for (qsizetype blank = text.indexOf(' '); blank >= 0; blank = text.indexOf(' ', blank + 1)) {
            if (!text.at(blank + 1).isLetterOrNumber())
                continue;
            Fold fold{text.left(blank), text.mid(blank + 1)};
            fold.firstWidth = theme().textWidth(halves, fold.first);
            fold.secondWidth = theme().textWidth(halves, fold.second);
            // Only a strictly narrower fold replaces the best so far, which starts as the whole
            // text. If that is 130 wide, halves of 30 and 90 replace it, and halves of 70 and 50
            // then win over those, since 70 is less than 90.
            if (std::max(fold.firstWidth, fold.secondWidth) < std::max(best.firstWidth, best.secondWidth))
                best = fold;
        }
        return best;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Fold fold = folded();
        // An empty second half means that no fold was narrower; the text is then drawn on one line
        // even if it is cut.
        if (theme().fits(whole, text_, width()) || fold.second.isEmpty())
            return theme().drawLine(painter, rect(), text_, whole, colour::muted);
        const int line = theme().lineHeight(halves);
        const int top = (height() - 2 * line) / 2;
        theme().drawLine(painter, {0, top, width(), line}, fold.first, halves, colour::muted);
        theme().drawLine(painter, {0, top + line, width(), line}, fold.second, halves, colour::muted);
    }
};

class BadgeView : public Worded {
public:
    using Worded::Worded;
    // The caption is centred, so the extra 28 leaves 14 on either side of it.
    QSize sizeHint() const override { return {theme().textWidth(Type::Strong, text_) + px(28), px(34)}; }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        theme().drawBox(painter, rect(), colour::amberWash, colour::amber);
        theme().drawLine(painter, rect(), text_, Type::Strong, colour::onAmber, Qt::AlignHCenter);
    }
};

class IndicatorView : public Worded {
public:
    IndicatorView(Stage& stage, const Node& node) : Worded(stage, "", node.text), readTone_(node.tone) {}
    QSize sizeHint() const override { return {theme().textWidth(Type::Small, text_) + px(indent), px(30)}; }

    void refresh() override {
        Worded::refresh();
        // Tracked apart from the text, since the tone can change while the words stay the same.
        // The function is called unchecked, so the node has to give one.
        track(tone_, readTone_());
    }

private:
    static constexpr int indent = 22;

    void paintEvent(QPaintEvent*) override {
        const QColor ink = tone_ == Tone::Normal ? colour::accent : inkOf(tone_);
        const QRect line = rect().adjusted(0, px(3), 0, 0);
        QPainter painter(this);
        // The dot runs from 6 to 15, clear of the text, which starts at `indent`; its corner
        // radius of 5 on a side of 9 makes it round.
        theme().drawBox(painter, {px(6), line.center().y() - px(4), px(9), px(9)}, ink, Qt::transparent, 0, 5);
        theme().drawLine(painter, line.adjusted(px(indent), 0, 0, 0), text_, Type::Small, ink);
    }

    std::function<Tone()> readTone_;
    Tone tone_ = Tone::Normal;
};

class FigureView : public Worded {
public:
    FigureView(Stage& stage, const Node& node)
        : Worded(stage, node.label, node.text), type_(node.large ? Type::Large : Type::Heading), alert_(node.alert) {}

    void refresh() override {
        Worded::refresh();
        // A node without a condition never alerts.
        track(alerting_, alert_ && alert_());
    }

    QSize sizeHint() const override {
        return {theme().textWidth(Type::Body, label_) + px(20) + theme().figureWidth(type_, text_),
                theme().lineHeight(type_)};
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect area = rect();
        if (alerting_) {
            theme().drawBox(painter, area, colour::alert, Qt::transparent, 0, 6);
            // The contents move in from the edges of the coloured box; without an alert there is
            // no box, and they use the full width.
            area.adjust(px(8), 0, -px(8), 0);
        }
        theme().drawLine(painter, area, label_, Type::Body, alerting_ ? colour::onNavy : colour::muted);
        area.setLeft(area.left() + theme().textWidth(Type::Body, label_) + px(8));
        theme().drawFigure(painter, area, text_, type_, alerting_ ? colour::onNavy : colour::ink);
    }

    Type type_;
    Condition alert_;
    bool alerting_ = false;
};

class TotalView : public Worded {
public:
    // A large total is drawn 1.6 times as big. Its height hint grows with the zoom and its width
    // hint does not.
    TotalView(Stage& stage, const Node& node)
        : Worded(stage, node.label, node.text), zoom_(node.large ? 1.6 : 1), paidOut_(node.paidOut) {}
    QSize sizeHint() const override { return {px(340), px(128 * zoom_)}; }
    // The edge of 0 and corner of 12 must match the box that paintEvent() draws: coveredWithin()
    // reports this region as painted, so a change in one place needs the same change in the other.
    QRegion covers() const override { return theme().boxInterior(rect(), 0, 12); }

private:
    /// The figure is split from a leading currency symbol, which is set small and leaves the room to the digits.
    struct Parts {
        QString symbol;
        QString figure;
    };

    static Parts partsOf(const QString& text) {
        // "$ 1,234.50" gives "$" and "1,234.50". Without a blank the position is -1, so the symbol
        // is empty and the whole text is the figure. Trimming first keeps a trailing blank from
        // leaving the figure empty.
        const QString shown = text.trimmed();
        const qsizetype split = shown.lastIndexOf(' ');
        return {shown.left(std::max<qsizetype>(split, 0)).trimmed(), shown.mid(split + 1)};
    }

    /// Where the label and, beneath it, the symbol and the figure are set, before zooming.
    QRect inside() const { return QRect({}, size() / zoom_).adjusted(px(20), px(12), -px(20), -px(8)); }

    // In units before zooming. Both repaintText() and paintEvent() take the figure's place from
    // here, so that what is marked for painting is where the figure is drawn.
    QRect figureArea(const QString& symbol) const {
        return inside().adjusted(theme().textWidth(Type::Heading, symbol) + px(8), px(22), 0, 0);
    }

    /// A till's total changes at every scan, and its box, label and symbol stay: only where the figure leaves ink,
    /// before and after, is painted again.
    void repaintText(const QString& before) override {
        const Parts was = partsOf(before);
        const Parts now = partsOf(text_);
        // A different symbol must be painted itself, and its width also moves the left edge of the
        // figure's area.
        if (was.symbol != now.symbol)
            return update();
        const QRect area = figureArea(now.symbol);
        const auto inked = [&](const QString& figure) {
            if (figure.isEmpty())
                return QRect();
            const int reach = px(4);
            const int wide = std::min(area.width(), theme().figureWidth(Type::Total, figure));
            // QRect::right() is the last pixel inside, hence the 1 added to reach the edge. If
            // that edge is at 200, the figure is 100 wide and the reach is 4, the rectangle runs
            // from 96 to 204. Zoomed by 1.6 that is 153.6 to 326.4, which toAlignedRect() widens
            // to 153 and 327, so no partly inked pixel is missed.
            const QRectF logical(area.right() + 1 - wide - reach, area.top() - reach, wide + 2 * reach,
                                 area.height() + 2 * reach); // set to the right of its area
            return QTransform::fromScale(zoom_, zoom_).mapRect(logical).toAlignedRect();
        };
        update((inked(was.figure) | inked(now.figure)) & rect());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        theme().drawBox(painter, rect(), paidOut_ ? colour::good : colour::navy, Qt::transparent, 0, 12);
        // Scaling comes after the box, which is drawn in the widget's own pixels; everything after
        // this line uses the units of inside().
        painter.scale(zoom_, zoom_);
        const QColor quiet = paidOut_ ? colour::onNavy : colour::onNavyMuted;
        const QRect labelled = inside();
        theme().drawLine(painter, {labelled.topLeft(), QSize(labelled.width(), px(24))}, label_, Type::Entry, quiet);
        const Parts parts = partsOf(text_);
        theme().drawLine(painter, labelled.adjusted(0, px(22), 0, 0), parts.symbol, Type::Heading, quiet);
        theme().drawFigure(painter, figureArea(parts.symbol), parts.figure, Type::Total, colour::onNavy);
    }

    double zoom_;
    bool paidOut_;
};

class PictureView : public Worded {
public:
    PictureView(Stage& stage, const Node& node) : Worded(stage, "", node.text) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {px(180), px(150)}; }
    // Has to match the edge of 1 and corner of 12 of the box in paintEvent().
    QRegion covers() const override { return theme().boxInterior(rect(), 1, 12); }

private:
    void paintEvent(QPaintEvent*) override {
        // A reader given no name would look for a file without one, and say so on the program's output.
        if (std::exchange(loadedPath_, text_) != text_)
            image_ = text_.isEmpty() ? QImage() : QImageReader(text_).read();
        QPainter painter(this);
        theme().drawBox(painter, rect(), colour::card, colour::line, 1, 12);
        if (image_.isNull())
            return drawEmptyFrame(painter);
        // A picture of 800 by 600 in a view of 180 by 150 has 164 by 134 to fit into and becomes
        // 164 by 123. Small pictures are enlarged in the same way.
        QRect area({}, image_.size().scaled(size() - QSize(px(16), px(16)), Qt::KeepAspectRatio));
        area.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, image_);
    }

    void drawEmptyFrame(QPainter& painter) const {
        // The drawing below uses fixed units around the centre, which the scale converts as px()
        // does. The painter is left transformed, so nothing may be drawn after this method.
        painter.translate(rect().center());
        painter.scale(px(100) / 100.0, px(100) / 100.0);
        painter.setPen(QPen(colour::line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRoundedRect(QRectF(-28, -22, 56, 44), 6, 6);
        painter.drawEllipse(QPointF(12, -8), 4, 4);
        painter.drawPolyline(QPolygonF({{-27, 14}, {-10, -3}, {4, 11}, {12, 5}, {27, 17}}));
    }

    // The path last tried, whether or not it could be read. An unreadable file shows the empty
    // frame and is not tried again until the path changes, and a file replaced under the same path
    // keeps its old picture.
    QString loadedPath_;
    QImage image_;
};

/// The sign of a message box: "i", "!", "?" or "×" in a disc of its colour.
class IconView : public View {
public:
    IconView(Stage& stage, QString sign) : View(stage), sign_(std::move(sign)) { setFixedSize(px(48), px(48)); }

private:
    void paintEvent(QPaintEvent*) override {
        const bool warns = sign_ == "!";
        const QColor ground = warns ? colour::amber : sign_ == "×" ? colour::alert : colour::accent;
        QPainter painter(this);
        // A corner radius of 24, half the side of 48, turns the box into a disc.
        theme().drawBox(painter, rect(), ground, Qt::transparent, 0, 24);
        theme().drawLine(painter, rect(), sign_, Type::Heading, warns ? colour::onAmber : colour::onNavy,
                         Qt::AlignHCenter);
    }

    QString sign_;
};

class ButtonView : public Worded {
public:
    ButtonView(Stage& stage, const Node& node) : Worded(stage, "", node.text), node_(node) {
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed); // a caption is never cut
        setToolTip(node.tip);
        // Makes Qt repaint the button when the pointer enters or leaves, without which the lit
        // look in paintEvent() would lag behind.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override {
        return {isTool() ? px(40) : theme().textWidth(Type::Strong, text_) + glyphRoom() + px(28), px(38)};
    }

    void refresh() override {
        Worded::refresh();
        // A node without an `enabled` condition is always enabled, and one without `preferred` is
        // never preferred.
        track(enabled_, !node_.enabled || node_.enabled());
        track(preferred_, node_.preferred && node_.preferred());
    }

    void describe(Sight& sight) const override {
        Worded::describe(sight);
        if (enabled_)
            sight.buttons.push_back({text_, const_cast<ButtonView*>(this)});
        else
            sight.dimmed << text_;
        // A tool is made for its glyph and not for its caption, so it is not reported as cut.
        if (!isTool() && !theme().fits(Type::Strong, text_, textArea().width()))
            sight.cut << text_;
    }

private:
    bool isTool() const { return node_.kind == Node::Kind::Tool; }
    int glyphRoom() const { return node_.glyph == Glyph::None ? 0 : px(26); }
    QRect textArea() const {
        // The glyph takes 12 to 32, and the caption starts at 40.
        return node_.glyph == Glyph::None ? rect() : rect().adjusted(px(14) + glyphRoom(), 0, 0, 0);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A disabled button loses its filled look even when it is the preferred one.
        const bool filled = preferred_ && enabled_;
        const bool lit = enabled_ && underMouse();
        const QColor ink = filled ? colour::onNavy : enabled_ ? colour::ink : colour::dimmed;
        if (filled)
            theme().drawBox(painter, rect(), colour::accent.darker(lit ? 115 : 100));
        else
            theme().drawBox(painter, rect(), lit ? colour::accentWash : colour::card,
                            enabled_ && !isTool() ? colour::edge : colour::line);
        if (node_.glyph == Glyph::None)
            return theme().drawLine(painter, textArea(), text_, Type::Strong, ink, Qt::AlignHCenter);
        const int side = px(20);
        const int left = isTool() ? (width() - side) / 2 : px(12);
        drawGlyph(painter, {left, (height() - side) / 2, side, side}, node_.glyph, ink);
        if (!isTool())
            theme().drawLine(painter, textArea(), text_, Type::Strong, ink);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // The condition is asked again when the posted work runs, because what was queued before
        // the click may have changed it. The functions are copied into the work, so it does not
        // depend on the button still being there. The action is called unchecked, so every button
        // needs one.
        stage_.post([enabled = node_.enabled, action = node_.action] {
            if (!enabled || enabled())
                action();
        });
    }

    // A copy, so the button's functions do not depend on the node that it was built from.
    Node node_;
    bool enabled_ = true;
    bool preferred_ = false;
};

class KeyButtonView : public Worded {
public:
    KeyButtonView(Stage& stage, const Node& node) : Worded(stage, node.label, node.text), key_(node.key) {}

    // The cap ends at 58, the text starts at 71 and 8 are kept free at the right: 79 of the 88
    // added to the text's width.
    QSize sizeHint() const override { return {theme().textWidth(Type::Entry, text_) + px(88), px(50)}; }

    void describe(Sight& sight) const override {
        Worded::describe(sight);
        sight.keys << label_ + ' ' + text_;
        sight.boxed << label_;
        sight.buttons.push_back({text_, const_cast<KeyButtonView*>(this)});
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect cap(px(12), (height() - px(26)) / 2, px(46), px(26));
        theme().drawBox(painter, rect(), colour::stripe, colour::line, 1, 10);
        theme().drawBox(painter, cap, colour::navy, Qt::transparent, 0, 5);
        theme().drawLine(painter, cap, label_, Type::Caption, colour::onNavy, Qt::AlignHCenter);
        theme().drawLine(painter, rect().adjusted(cap.right() + px(14), 0, -px(8), 0), text_, Type::Entry, colour::ink);
    }

    void mousePressEvent(QMouseEvent*) override {
        stage_.post([this] { stage_.press(key_); });
    }

    Key key_;
};

} // namespace

// Like the other functions here, returns a widget without a parent; it gets its owner when the
// caller puts it into a layout or another widget.
QWidget* textView(Stage& stage, Words text, Type type, QColor ink, Qt::Alignment alignment, bool wraps) {
    return new TextView(stage, "", std::move(text), type, ink, alignment, wraps);
}

QWidget* labelText(Stage& stage, Words text) {
    return new LabelView(stage, std::move(text));
}

QWidget* displayView(const Node& node, Stage& stage) {
    const Qt::Alignment alignment = node.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    const auto text = [&](Type type, QColor ink, bool wraps) {
        return new TextView(stage, node.label, node.text, type, ink, alignment, wraps);
    };
    using Kind = Node::Kind;
    switch (node.kind) {
    case Kind::Label:
        // Only a label with a scroll becomes a passage; any other wraps and shows its text whole.
        if (node.scroll)
            return new PassageView(stage, node, node.large ? Type::Entry : Type::Body);
        return text(node.large ? Type::Entry : Type::Body, colour::ink, true);
    case Kind::Note: return text(Type::Small, colour::muted, true);
    case Kind::Heading: return text(node.large ? Type::Large : Type::Heading, colour::ink, false);
    case Kind::Headline: return text(Type::Headline, colour::navy, false);
    case Kind::Value: return text(node.large ? Type::Heading : Type::Entry, colour::ink, false);
    case Kind::Badge: return new BadgeView(stage, "", node.text);
    case Kind::Indicator: return new IndicatorView(stage, node);
    case Kind::Figure: return new FigureView(stage, node);
    case Kind::Total: return new TotalView(stage, node);
    case Kind::Picture: return new PictureView(stage, node);
    // The sign is read once, here, so it does not follow later changes of the node's text.
    case Kind::Icon: return new IconView(stage, node.text());
    case Kind::Button:
    case Kind::Tool: return new ButtonView(stage, node);
    case Kind::KeyButton: return new KeyButtonView(stage, node);
    case Kind::Custom: return node.make();
    // Other kinds get a plain QWidget, which paints nothing, so groundBeneath() looks through it.
    default: return new QWidget;
    }
}

} // namespace ui
