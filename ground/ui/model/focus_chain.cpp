/*
 * Walks the focus through controls in the order they were added, running their rules on the way
 * forward. Two indexes carry the state: focus_ is where the focus stands, -1 for nowhere, and
 * unchecked_ is the first control whose rule is still due. Forward moves go through
 * validateBefore, which calls the due rules and raises unchecked_, and every placement ends in
 * arrive. A rule that calls restart, jumpTo, visit or halt changes interruptions_, which makes the
 * move that ran it give up.
 */
#include "ground/ui/model/focus_chain.hpp"

#include <algorithm>
#include <stdexcept>

namespace ui {

void Control::onLeave(Action action) {
    rule_ = [action = std::move(action)] {
        action();
        return true;
    };
}

void Control::enable(bool enabled) {
    enabled_ = [enabled] { return enabled; };
}

// Only a pointer is kept, so the control must live as long as the chain uses it.
void FocusChain::add(Control& control, Condition shown) {
    links_.push_back({&control, std::move(shown)});
}

Control* FocusChain::current() const {
    return focus_ < 0 ? nullptr : links_[focus_].control;
}

bool FocusChain::canFocus(const Control& control) const {
    return takesFocus(indexOf(control));
}

void FocusChain::restart() {
    ++interruptions_;
    unchecked_ = 0;
    arrive(nearest(0, +1));
}

void FocusChain::jumpTo(Control& control) {
    ++interruptions_;
    unchecked_ = indexOf(control);
    arrive(unchecked_);
}

bool FocusChain::moveTo(Control& control) {
    const int target = indexOf(control);
    if (target == focus_)
        return true;
    if (!takesFocus(target) || !validateBefore(target))
        return false;
    // After a move back this lowers the mark, so the rules from the target on run again on the
    // next way forward.
    unchecked_ = target;
    arrive(target);
    return true;
}

void FocusChain::visit(Control& control) {
    ++interruptions_;
    const int target = indexOf(control);
    // With focus and mark at 1, a visit to 5 leaves the mark at 1, and the following next() runs
    // the rules of 1 to 5 before it reaches 6.
    unchecked_ = std::min(unchecked_, target);
    arrive(target);
}

FocusChain::Step FocusChain::next() {
    // One control at a time, because its rule may enable or disable those that follow.
    for (int index = focus_ + 1;; ++index) {
        if (!validateBefore(std::min(index, count())))
            return Step::Stopped;
        if (index >= count()) {
            unchecked_ = std::max(focus_, 0);
            return Step::PassedEnd;
        }
        if (takesFocus(index)) {
            arrive(index);
            return Step::Moved;
        }
    }
}

void FocusChain::previous() {
    if (const int target = nearest(focus_ - 1, -1); target >= 0) {
        unchecked_ = target;
        arrive(target);
    }
}

bool FocusChain::atLast() const {
    return nearest(focus_ + 1, +1) < 0;
}

bool FocusChain::validate() {
    if (!validateBefore(count()))
        return false;
    // The focus has not moved, so whatever is typed from here on must be checked again.
    unchecked_ = std::max(focus_, 0);
    return true;
}

void FocusChain::keepFocusUsable() {
    if (focus_ >= 0 && takesFocus(focus_))
        return;
    int target = nearest(focus_ + 1, +1);
    if (target < 0)
        target = nearest(0, +1);
    if (target == focus_)
        return;
    // A skip forward leaves the mark where it was, so the rules passed over stay due; a wrap to
    // the start lowers it.
    unchecked_ = std::min(unchecked_, std::max(target, 0));
    arrive(target);
}

int FocusChain::indexOf(const Control& control) const {
    const auto found = std::ranges::find(links_, &control, &Link::control);
    if (found == links_.end())
        throw std::logic_error("The control is not part of the screen's content");
    return static_cast<int>(found - links_.begin());
}

bool FocusChain::shown(int index) const {
    return !links_[index].shown || links_[index].shown();
}

bool FocusChain::takesFocus(int index) const {
    return shown(index) && links_[index].control->enabled();
}

int FocusChain::nearest(int from, int direction) const {
    for (int index = from; index >= 0 && index < count(); index += direction) {
        if (takesFocus(index))
            return index;
    }
    return -1;
}

bool FocusChain::passes(int index) {
    const Control& control = *links_[index].control;
    if (!shown(index) || (!control.enabled() && !control.checkedWhileDisabled_))
        return true;
    // The flaw comes before the rule, so a rule is not run on text that is itself malformed.
    if (const QString flaw = control.flaw(); !flaw.isEmpty()) {
        if (onFlaw_)
            onFlaw_(flaw);
        return false;
    }
    return !control.rule_ || control.rule_();
}

bool FocusChain::validateBefore(int end) {
    const int interruptions = interruptions_;
    while (unchecked_ < end) {
        const int index = unchecked_;
        const bool passed = passes(index);
        // The rule has already placed the focus or halted the chain, so neither may be overwritten
        // here, whatever it returned.
        if (interruptions != interruptions_)
            return false;
        if (!passed) {
            // The search starts at the failing control itself. If that one is disabled but still
            // checked, the focus falls back to the closest usable one before it, and checking
            // resumes from there.
            const int before = nearest(index, -1);
            if (before >= 0)
                unchecked_ = before;
            arrive(before >= 0 ? before : nearest(index, +1));
            return false;
        }
        unchecked_ = index + 1;
    }
    return true;
}

void FocusChain::arrive(int index) {
    // The index is set before the handler runs, so the handler already sees the new current().
    focus_ = index;
    ++arrivals_;
    if (const Control* control = current(); control && control->onFocus_)
        control->onFocus_();
}

} // namespace ui
