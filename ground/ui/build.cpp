/*
 * Turns a tree of declared nodes into Qt widgets and layouts. Building starts at build, goes
 * through buildBare, which picks a view by the node's kind, and comes back down for the children
 * through fill or form; finish then applies the declared size and condition to each built widget.
 * Spare room is divided by shareOf, which asks the same questions of a whole subtree before it is
 * laid out. Widgets that show only at times are gathered in the stage's conditional list, and tabs
 * follow the stage's focus chain and shown page.
 */
#include "ground/ui/field_view.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedLayout>
#include <algorithm>

namespace ui {
namespace {

using Kind = Node::Kind;

// These are design units, which become pixels only through theme.px.
constexpr int spacing = 12;
constexpr int toolSpacing = 4;
constexpr int cardPadding = 16;

// Declared ahead because containers and their children build each other in turn. The result still
// lacks the node's own size and condition, so callers pass it through finish.
QWidget* buildBare(const Node& node, Stage& stage, bool labelled);

/// A field of one line can only be stretched sideways.
bool claimsRoom(const Node& node, Qt::Orientation direction) {
    // A fixed size in that direction settles it: neither stretch nor being a gap counts any more.
    if (direction == Qt::Vertical ? node.height > 0 : node.width > 0)
        return false;
    return node.kind == Kind::Gap || (node.stretch > 0 && (!node.field || direction == Qt::Horizontal));
}

/// Whether the item, left to itself, takes the spare room in that direction.
bool grows(const Node& node, Qt::Orientation direction) {
    if (direction == Qt::Vertical ? node.height > 0 : node.width > 0)
        return false;
    if (node.kind == Kind::List || (node.field && node.field->kind() == Field::Kind::Memo))
        return true;
    const Qt::Orientation own = node.kind == Kind::Row ? Qt::Horizontal : Qt::Vertical;
    if (direction == Qt::Horizontal && (node.kind == Kind::Group || node.kind == Kind::Total))
        return true;
    // Room that a child claims counts only along this node's own axis, while growth passes through
    // in both. A Column holding a Row with a Gap therefore grows sideways, because the Row does,
    // but not downwards.
    return std::ranges::any_of(node.children, [&](const Item& child) {
        return (own == direction && claimsRoom(child.node(), direction)) || grows(child.node(), direction);
    });
}

// The stretch factor for a layout; 0 leaves the item without a share. The minimum of 1 lets a list
// with no declared stretch still grow, and beside an item of stretch 3 they share the spare room 1
// to 3.
int shareOf(const Node& node, Qt::Orientation direction) {
    return claimsRoom(node, direction) || grows(node, direction) ? std::max(node.stretch, 1) : 0;
}

QWidget* finish(QWidget* widget, const Node& node, Stage& stage) {
    if (node.width > 0)
        widget->setFixedWidth(stage.theme.px(node.width));
    if (node.leastWidth > 0)
        widget->setMinimumWidth(stage.theme.px(node.leastWidth));
    if (node.height > 0)
        widget->setFixedHeight(stage.theme.px(node.height));
    // The condition is only recorded here, next to the widget that it governs.
    if (node.shown)
        stage.conditional.emplace_back(widget, node.shown);
    return widget;
}

bool hasSideLabel(const Node& node) {
    return node.kind == Kind::Value || (node.field && node.field->kind() != Field::Kind::Check);
}

QWidget* labelView(const Node& node, Stage& stage) {
    // Labels are declared as people know them, some with a closing colon; the alignment makes it needless.
    // Two colons are a filter's "begins with", as ">=" is its "from", and they stay.
    const auto caption = [label = node.label] {
        // "Nombre:" becomes "Nombre", while "Desde::" loses one colon, still ends in another, and
        // so is returned whole. The label is a copied function, so the caption can be asked for
        // again without the node.
        const QString text = label().trimmed();
        const QString bare = text.endsWith(':') ? text.chopped(1).trimmed() : text;
        return bare.endsWith(':') ? text : bare;
    };
    return labelText(stage, caption);
}

QBoxLayout* boxLayout(QWidget* holder, Qt::Orientation direction, const Stage& stage) {
    auto* layout =
        new QBoxLayout(direction == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, holder);
    layout->setContentsMargins({});
    layout->setSpacing(stage.theme.px(spacing));
    return layout;
}

void fill(QBoxLayout& layout, const Node& node, Qt::Orientation direction, Stage& stage, bool firstLabelled = true) {
    // Also true of a node without children, where the spacing has no effect.
    if (std::ranges::all_of(node.children, [](const Item& item) { return item.node().kind == Kind::Tool; }))
        layout.setSpacing(stage.theme.px(toolSpacing));
    int shares = 0;
    for (const Item& item : node.children) {
        const Node& child = item.node();
        const int share = shareOf(child, direction);
        // Only the first child can lose its label: a form has already put that one in its own
        // label column. The comparison is by address, so the loop must go by reference.
        const bool labelled = firstLabelled || &item != &node.children.front();
        Qt::Alignment alignment;
        if (child.kind == Kind::Icon)
            alignment = Qt::AlignTop;
        else if (child.centred && direction == Qt::Vertical && (child.width > 0 || child.kind == Kind::Badge))
            alignment = Qt::AlignHCenter;
        layout.addWidget(finish(buildBare(child, stage, labelled), child, stage), share, alignment);
        shares += share;
    }
    // When no child takes a share, an empty stretch at the end keeps them together at the start
    // instead of spread out.
    if (shares == 0)
        layout.addStretch(1);
}

QWidget* box(const Node& node, Qt::Orientation direction, Stage& stage, bool firstLabelled) {
    auto* holder = new QWidget;
    fill(*boxLayout(holder, direction, stage), node, direction, stage, firstLabelled);
    return holder;
}

QWidget* form(const Node& node, Stage& stage) {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins({});
    grid->setHorizontalSpacing(stage.theme.px(16));
    grid->setVerticalSpacing(stage.theme.px(8));
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const Item& item : node.children) {
        const Node& child = item.node();
        // A row in a form lends its first item's label to the label column, and is built below
        // with that label left out, so that it does not show twice.
        const Node& first = child.kind == Kind::Row && !child.children.empty() ? child.children.front().node() : child;
        QWidget* widget = finish(buildBare(child, stage, false), child, stage);
        if (hasSideLabel(first)) {
            QWidget* label = labelView(first, stage);
            label->setMinimumHeight(stage.theme.px(30));
            // The label is a separate widget in the grid, so it needs the row's condition too, or
            // it would stay behind alone.
            if (child.shown)
                stage.conditional.emplace_back(label, child.shown);
            grid->addWidget(label, row, 0, grows(child, Qt::Vertical) ? Qt::AlignTop : Qt::Alignment());
        }
        // A check box has no side label but still lines up with the fields in column 1; anything
        // else unlabelled, such as a list, starts at column 0 and spans both.
        const int column = hasSideLabel(first) || first.field ? 1 : 0;
        grid->addWidget(widget, row, column, 1, 2 - column);
        grid->setRowStretch(row++, shareOf(child, Qt::Vertical));
    }
    // With no row to take the spare height, an empty last row does, which keeps the others at the
    // top.
    if (!grows(node, Qt::Vertical))
        grid->setRowStretch(row, 1);
    return holder;
}

class CardView : public View {
public:
    CardView(Stage& stage, const Node& node) : View(stage) {
        QBoxLayout* layout = boxLayout(this, Qt::Vertical, stage);
        layout->setContentsMargins(px(cardPadding), px(cardPadding - 2), px(cardPadding), px(cardPadding - 2));
        layout->setSpacing(px(8));
        QWidget* title = textView(stage, node.label, Type::Strong, colour::navy);
        // The title is built even when blank, since its text comes from a function and may differ
        // later.
        stage.conditional.emplace_back(title, [label = node.label] { return !label().isEmpty(); });
        layout->addWidget(title);
        fill(*layout, node, Qt::Vertical, stage);
    }

    QRegion covers() const override { return theme().boxInterior(rect(), 1, 12); }
    Ground ground() const override { return {colour::card, covers()}; }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // A till's code field clears at every scan, and its card was filled again beneath the field's own box.
        painter.setClipRegion(event->region().subtracted(coveredWithin(stage_, *this)));
        theme().drawBox(painter, rect(), colour::card, colour::line, 1, 12);
    }
};

// Depth first, in the order of declaration, which decides the control that a tab goes to when it
// is opened. The pointers are borrowed.
void collectControls(const Node& node, std::vector<Control*>& controls) {
    if (node.field)
        controls.push_back(node.field);
    if (node.list)
        controls.push_back(node.list);
    for (const Item& child : node.children)
        collectControls(child.node(), controls);
}

class TabView : public View {
public:
    TabView(Stage& stage, QString title, Condition current, Action open)
        : View(stage), title_(std::move(title)), isCurrent_(std::move(current)), open_(std::move(open)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Measured in the same type as it is painted; being centred, the title has 14 units free on
    // either side.
    QSize sizeHint() const override { return {theme().textWidth(Type::Strong, title_) + px(28), px(34)}; }
    // Painting reads this stored value, not the condition.
    void refresh() override { track(current_, isCurrent_()); }
    void describe(Sight& sight) const override {
        sight.texts << title_;
        sight.buttons.push_back({title_, const_cast<TabView*>(this)});
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        theme().drawBox(painter, rect(), current_ ? colour::accentWash : Qt::transparent);
        theme().drawLine(painter, rect(), title_, Type::Strong, current_ ? colour::accent : colour::muted,
                         Qt::AlignHCenter);
    }
    void mousePressEvent(QMouseEvent*) override { stage_.post(open_); }

    QString title_;
    Condition isCurrent_;
    Action open_;
    bool current_ = false;
};

class TabsView : public View {
public:
    TabsView(Stage& stage, const Node& node) : View(stage), pages_(new QStackedLayout) {
        QBoxLayout* layout = boxLayout(this, Qt::Vertical, stage);
        layout->setSpacing(px(6));
        auto* titles = new QHBoxLayout;
        titles->setSpacing(px(4));
        layout->addLayout(titles);
        layout->addLayout(pages_, 1);
        titles_ = node.pageTitles;
        for (int page = 0; page < node.pageTitles.size(); ++page) {
            // Each title needs a child at the same index; titles_, controls_ and pages_ share that
            // index from here on.
            const Item& content = node.children[page];
            collectControls(content.node(), controls_.emplace_back());
            auto* title = new TabView(
                stage, node.pageTitles[page], [this, page] { return pages_->currentIndex() == page; },
                [this, page] { open(page); });
            // The tab goes by the same condition as its page's content.
            if (content.node().shown)
                stage.conditional.emplace_back(title, content.node().shown);
            titles->addWidget(title);
            // A list fills its page directly; other content is set in a card.
            pages_->addWidget(content.node().list ? build(content, stage) : build(Group{content}, stage));
        }
        titles->addStretch(1);
    }

    void refresh() override {
        // A page named by the stage comes before the focus. It is found by title, so of two tabs
        // titled alike the first is shown.
        if (const QString shown = stage_.shownPage ? stage_.shownPage() : QString(); titles_.contains(shown)) {
            pages_->setCurrentIndex(static_cast<int>(titles_.indexOf(shown)));
            return;
        }
        if (std::exchange(arrivals_, stage_.chain.arrivals()) == arrivals_)
            return;
        for (int page = 0; page < pages_->count(); ++page) {
            if (std::ranges::count(controls_[page], stage_.chain.current()) > 0)
                pages_->setCurrentIndex(page);
        }
    }

private:
    // Opening a page means moving the focus to its first control that can take it. The page
    // changes only if moveFocus returns true; otherwise the present one stays.
    void open(int page) {
        const auto first =
            std::ranges::find_if(controls_[page], [this](Control* control) { return stage_.chain.canFocus(*control); });
        if (first != controls_[page].end()) {
            // The named page is cleared first, because refresh would prefer it to the page of the
            // focused control.
            if (stage_.showPage)
                stage_.showPage({});
            if (stage_.moveFocus(**first))
                pages_->setCurrentIndex(page);
        } else if (stage_.showPage) {
            // With nothing to focus, the page is asked for by name, and refresh brings it up once
            // shownPage returns that title.
            stage_.showPage(titles_[page]);
        } else {
            pages_->setCurrentIndex(page);
        }
    }

    QStackedLayout* pages_;
    QStringList titles_;
    std::vector<std::vector<Control*>> controls_;
    int arrivals_ = -1;
};

// Large fields and memos have the label above, the rest beside. finish is applied to the holder,
// so a declared width covers label and field together, whereas in a form it covers the field
// alone.
QWidget* withLabel(QWidget* widget, const Node& node, Stage& stage) {
    const bool above = node.field && (node.large || node.field->kind() == Field::Kind::Memo);
    auto* holder = new QWidget;
    QBoxLayout* layout = boxLayout(holder, above ? Qt::Vertical : Qt::Horizontal, stage);
    layout->setSpacing(stage.theme.px(above ? 6 : 10));
    layout->addWidget(labelView(node, stage));
    layout->addWidget(widget, 1);
    return holder;
}

// Of the containers only a row heeds `labelled`, passing it to its first child.
QWidget* buildBare(const Node& node, Stage& stage, bool labelled) {
    switch (node.kind) {
    case Kind::Column: return box(node, Qt::Vertical, stage, true);
    case Kind::Row: return box(node, Qt::Horizontal, stage, labelled);
    case Kind::Form: return form(node, stage);
    case Kind::Group: return new CardView(stage, node);
    case Kind::Tabs: return new TabsView(stage, node);
    case Kind::List: return listView(node, stage);
    default: break;
    }
    QWidget* widget = node.field ? new FieldView(stage, node) : displayView(node, stage);
    // Whether the label is blank is asked once, here: one that is blank now gets no view, even if
    // it would have text later.
    return labelled && hasSideLabel(node) && !node.label().isEmpty() ? withLabel(widget, node, stage) : widget;
}

} // namespace

// The widget comes back without a parent, for the caller to place in a layout or a window.
QWidget* build(const Item& item, Stage& stage) {
    return finish(buildBare(item.node(), stage, true), item.node(), stage);
}

} // namespace ui
