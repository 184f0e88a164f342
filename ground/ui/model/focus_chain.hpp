#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace ui {

using Action = std::function<void()>;
using Condition = std::function<bool()>;

/// Anything that has a place in the tab order: a field or a list.
class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    /// Runs when the focus moves forward past this control; false keeps the focus here. A rule shows its own message.
    void rule(Condition passes) { rule_ = std::move(passes); }
    /// A rule that never refuses.
    void onLeave(Action action);
    /// Rules of disabled controls are passed over unless this is asked for.
    void checkWhileDisabled() { checkedWhileDisabled_ = true; }
    void onFocus(Action action) { onFocus_ = std::move(action); }

    void enable(bool enabled = true);
    void enabledWhen(Condition condition) { enabled_ = std::move(condition); }
    bool enabled() const { return !enabled_ || enabled_(); }

    /// What is wrong with the typed text itself, such as a 31st of February; empty when nothing is.
    virtual QString flaw() const { return {}; }

private:
    friend class FocusChain;
    Condition rule_;
    Condition enabled_;
    Action onFocus_;
    bool checkedWhileDisabled_ = false;
};

/// The tab order of one screen and how far it has been validated. Moving forward runs the rule of every control
/// passed over, moving back runs none. A rule may itself move the focus or halt the chain, which ends the move.
class FocusChain {
public:
    enum class Step { Moved, Stopped, PassedEnd };

    /// `shown` tells whether the control is on the screen at all; hidden controls are neither visited nor checked.
    void add(Control& control, Condition shown = {});
    void onFlaw(std::function<void(const QString&)> tell) { onFlaw_ = std::move(tell); }

    Control* current() const;
    bool canFocus(const Control& control) const;
    /// Counts every arrival of the focus, a return to the same control included.
    int arrivals() const { return arrivals_; }

    /// Back to the first control that takes the focus, with nothing validated.
    void restart();
    /// Places the focus without running any rule.
    void jumpTo(Control& control);
    bool moveTo(Control& control);
    /// Places the focus without running any rule, and leaves what it passes over to be checked by the next move
    /// forward: for a leap that must not hold the operator up, such as turning a page.
    void visit(Control& control);
    Step next();
    void previous();
    bool atLast() const;
    /// Runs the rules that are still to be passed, to the end of the chain.
    bool validate();
    /// Moves on, without rules, when the focused control has been disabled or hidden.
    void keepFocusUsable();
    /// Ends the move in progress: the screen is closing.
    void halt() { ++interruptions_; }

private:
    struct Link {
        Control* control;
        Condition shown;
    };

    int count() const { return static_cast<int>(links_.size()); }
    int indexOf(const Control& control) const;
    bool shown(int index) const;
    bool takesFocus(int index) const;
    int nearest(int from, int direction) const;
    bool passes(int index);
    bool validateBefore(int end);
    void arrive(int index);

    std::vector<Link> links_;
    std::function<void(const QString&)> onFlaw_;
    int focus_ = -1;
    int unchecked_ = 0; ///< the first control whose rule is still to be passed
    int arrivals_ = 0;
    int interruptions_ = 0;
};

} // namespace ui
