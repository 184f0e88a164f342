#pragma once
#include "ground/ui/model/keys.hpp"
#include "ground/ui/node.hpp"
#include "ground/ui/sight.hpp"
#include "ground/ui/theme.hpp"

#include <QWidget>

namespace ui {

class View;

/// What the views of one screen share.
struct Stage {
    Stage(Theme theme, NumberStyle numbers, FocusChain& chain) : theme(theme), numbers(numbers), chain(chain) {}

    Theme theme;
    NumberStyle numbers;
    FocusChain& chain;
    /// Where a page without a control to enter is asked for.
    std::function<void(const QString&)> showPage;
    std::function<QString()> shownPage;
    /// A view never acts on a click: it queues the action, which runs in its turn among the keys.
    std::function<void(Action)> post;
    std::function<void(Key)> press;
    std::function<void(ListModel&)> headingMenu;
    /// Moves the focus as a click does; false when a rule or a pending edit holds it back.
    std::function<bool(Control&)> moveFocus;
    bool inFront = true;
    /// Stands by for something outside the program, taking no key: no field shows as focused, and its keys are dimmed.
    bool busy = false;
    std::vector<View*> views;
    std::vector<std::pair<QWidget*, Condition>> conditional;
};

/// An opaque colour that a widget paints over a region of itself before its children paint: a text that lies there
/// can be copied from a picture kept of it on that colour.
struct Ground {
    QColor colour = Qt::transparent;
    QRegion area;
};

/// A widget that may leave a ground beneath its children.
class Grounding {
public:
    virtual Ground ground() const { return {}; }

protected:
    ~Grounding() = default;
};

/// A widget that shows a piece of the model. It holds no state of its own that matters: `refresh` catches up.
class View : public QWidget, public Grounding {
public:
    explicit View(Stage& stage, QWidget* parent = nullptr);

    virtual void refresh() {}
    virtual void describe(Sight&) const {}
    /// Where the view's painting leaves only opaque pixels of its own, which nothing beneath it need paint.
    virtual QRegion covers() const { return {}; }
    virtual const Control* control() const { return nullptr; }
    /// Offers a key to the view of the focused control; false leaves it to the screen.
    virtual bool take(const Keystroke&) { return false; }

protected:
    const Theme& theme() const { return stage_.theme; }
    int px(double units) const { return stage_.theme.px(units); }
    /// Keeps `shown` equal to `now`, repainting when it changes. True when it did.
    template <class Value>
    bool track(Value& shown, const Value& now) {
        if (shown == now)
            return false;
        shown = now;
        update();
        return true;
    }

    Stage& stage_;
};

QColor inkOf(Tone tone);

/// Where the views of the stage that lie on `ground` paint over it wholly, in its coordinates: `ground` need not paint
/// there.
QRegion coveredWithin(const Stage& stage, const QWidget& ground);

/// The ground that the nearest widget beneath `widget` that paints leaves for it, in its coordinates: none where that
/// widget leaves no known ground, or where a widget between them paints in a way that is not known.
Ground groundBeneath(const QWidget& widget);

/// The widgets of a declared item.
QWidget* build(const Item& item, Stage& stage);

QWidget* textView(Stage& stage, Words text, Type type, QColor ink, Qt::Alignment alignment = Qt::AlignLeft,
                  bool wraps = false);
/// The view of an item that only displays: a text, a figure, a picture, a button.
/// The label of a field in a form, which folds onto two lines where the form is short of room.
QWidget* labelText(Stage& stage, Words text);
QWidget* displayView(const Node& node, Stage& stage);
QWidget* listView(const Node& node, Stage& stage);

} // namespace ui
