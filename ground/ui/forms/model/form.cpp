#include "ground/ui/forms/model/form.hpp"

#include "ground/ui/forms/model/messages.hpp"

namespace forms {

Form::Form(Context& context, QString title, const db::Table& table, Style style)
    : context_(context), title_(std::move(title)), style_(style), top_(*this, nullptr, table) {}

bool Form::refuse(const QString& message) {
    context_.person.warn(message, title_);
    return false;
}

bool Form::ask(const QString& question, Answer preselected) {
    return context_.person.confirm(question, title_, preselected);
}

Mode Form::mode() const {
    // Whatever is edited in a row that was never stored is inserted with it.
    if (!fixedMode_ && holdsWrites_ && work_ == Mode::Insert)
        return Mode::Insert;
    return fixedMode_.value_or(current_->mode());
}

/// A missing table ends the work with a message, but neither the form nor the program.
void Form::read(const ui::Action& work) {
    try {
        work();
    } catch (const db::MissingTable& error) {
        const QString text =
            "Error:" + error.number().rightJustified(5) + ". The text for the message is: \"" + error.text() + '"';
        context_.person.show({text, title_, Message::Tone::Error, Message::Buttons::OkCancel});
    }
}

/// Commits `work` unless it gives a refusal or meets a lock. Gives the refusal, which the operator has then seen.
QString Form::commit(const std::function<QString()>& work) {
    QString refusal = messages::notFound;
    read([&] {
        try {
            db::Transaction transaction(context_.db, db::Locks::GiveUp);
            refusal = work();
            if (refusal.isEmpty())
                transaction.commit();
        } catch (const db::Contention&) {
            refusal = messages::reserved;
        }
        if (!refusal.isEmpty())
            refuse(refusal);
    });
    return refusal;
}

void Form::open(ui::FocusChain& chain, ui::Action close) {
    chain_ = &chain;
    close_ = std::move(close);
    current_ = &top_;
    closed_ = false;
    read([this] { top_.load(); });
    if (fixedMode_ == Mode::Delete) {
        bool removed = false;
        read([&] { removed = top_.takeForDeletion() && top_.confirmsDeletion() && top_.deleteShown(); });
        if (!removed && top_.mode() == Mode::Update)
            fixedMode_ = Mode::Update;
        end();
    } else if (begin(top_)) {
        focus(top_);
        if (!top_.firstControl() && !top_.children_.empty())
            goTo(*top_.children_.front());
    }
}

void Form::end() {
    closed_ = true;
    top_.reservation_.reset();
    chain_->halt();
    close_();
}

void Form::focus(Level& level) {
    if (ui::Control* first = level.firstControl(); first && !closed_)
        chain_->jumpTo(*first);
}

void Form::goTo(Level& level) {
    if (enter(level))
        focus(level);
}

/// The operator has put the focus on a control of the level, one of its entries or its grid.
void Form::arriveAt(Level& level, const Entry* entered) {
    if (!chain_ || closed_ || &level == current_)
        return;
    // A level that is cleared for the next row has to be passed again from its key, or from the part of its key that
    // the operator came back to: the next row then shares the parts before it with the row just inserted.
    const bool inserted = level.justInserted_;
    const bool clears = inserted || (holdsWrites_ && work_ == Mode::Insert && &level == &top_);
    const Key previous = level.key();
    if (!enter(level) || !clears)
        return;
    if (inserted && entered && level.startNextFrom(*entered, previous))
        chain_->jumpTo(entered->field());
    else
        focus(level);
}

/// Ends the levels between the current one and `target`, or all of them. When one refuses, the focus goes back to it.
bool Form::leaveFor(const Level* target) {
    while (!target || !current_->contains(*target)) {
        if (!current_->leave()) {
            if (dropsNewHeldRow())
                continue;
            focus(*current_);
            return false;
        }
        if (current_ == &top_)
            break;
        current_ = current_->parent_;
        if (current_ == &top_ && holdsWrites_ && work_ && (!target || target == &top_) && !top_.storeHeld()) {
            work_.reset();
            focus(top_);
            return false;
        }
    }
    return true;
}

/// A row of the top level that was never stored waits, with the rows below it, for those to be valid together. The
/// operator who would rather not put them right may give it all up, and is then back on a new row of the top level.
bool Form::dropsNewHeldRow() {
    if (!holdsWrites_ || work_ != Mode::Insert || !ask(messages::discard))
        return false;
    gaveUpNewRow_ = true;
    work_.reset();
    for (Level* level = current_; level != &top_; level = level->parent_)
        level->reservation_.reset();
    current_ = &top_;
    top_.reservation_.reset();
    read([this] { top_.showStart(); });
    return true;
}

bool Form::enter(Level& level) {
    if (&level == current_)
        return !closed_;
    if (!leaveFor(&level))
        return false;
    current_ = &level;
    if (&level == &top_)
        finishWork();
    return begin(level);
}

/// When the level refuses its fixed key, the focus falls back to the one above or the form closes.
bool Form::begin(Level& level) {
    bool begun = false;
    if (!closed_)
        read([&] { begun = level.begin(); });
    if (begun || closed_)
        return begun;
    level.reservation_.reset();
    if (level.parent_ && level.parent_->firstControl()) {
        current_ = level.parent_;
        if (current_ == &top_ && !holdsWrites_)
            finishWork();
        focus(*current_);
    } else {
        finishWork();
        end();
    }
    return false;
}

void Form::wrote(const Level& level, Mode mode) {
    if (&level == &top_)
        work_ = mode;
    else if (!work_)
        work_ = Mode::Update;
}

void Form::finishWork() {
    const std::optional<Mode> work = std::exchange(work_, std::nullopt);
    if (!work)
        return;
    top_.reservation_.reset();
    if (afterWork_)
        afterWork_(*work);
    if (style_.closesAfterWork || fixedMode_ == Mode::Update)
        end();
}

void Form::confirm() {
    if (displaysOnly())
        return;
    if (auto* grid = dynamic_cast<Grid*>(current_)) {
        grid->confirm();
        return;
    }
    const Level* confirmed = current_;
    ui::FocusChain::Step step = ui::FocusChain::Step::Moved;
    while (step == ui::FocusChain::Step::Moved && current_ == confirmed && !closed_)
        step = chain_->next();
    if (step == ui::FocusChain::Step::PassedEnd)
        passedEnd();
}

void Form::passedEnd() {
    if (current_ == &top_) {
        if (holdsWrites_ && work_ && !top_.storeHeld())
            return;
        finishWork();
    }
    // With its fixed key just inserted, a form that only inserts stays open and refuses a second confirmation.
    if (fixedMode_ == Mode::Insert && top_.fixedKey_ && !closed_) {
        top_.showStart();
        focus(top_);
    } else if (begin(*current_)) {
        focus(*current_);
    }
}

void Form::back() {
    gaveUpNewRow_ = false;
    if (const Level* parent = current_->parent_) {
        const auto& siblings = parent->children_;
        auto next = std::ranges::find(siblings, current_, &std::unique_ptr<Level>::get);
        next = std::find_if(next + 1, siblings.end(), [](const auto& level) { return level->firstControl(); });
        if (next != siblings.end())
            return goTo(**next);
    }
    for (Level* above = current_->parent_; above; above = above->parent_) {
        if (above->firstControl()) {
            goTo(*above);
            if (gaveUpNewRow_ && !closed_)
                close();
            return;
        }
    }
    close();
}

void Form::close() {
    if (!leaveFor(nullptr))
        return;
    finishWork();
    end();
}

void Form::move(Move move) {
    read([&] { current_->move(move); });
}

void Form::select() {
    read([this] { current_->select(); });
}

void Form::reload() {
    read([this] {
        if (dynamic_cast<Grid*>(current_))
            current_->load();
        else if (!current_->showFrom(current_->key()))
            current_->showStart();
    });
}

void Form::remove() {
    if (fixedMode_)
        focus(*current_);
    else
        read([this] { current_->remove(); });
}

} // namespace forms
