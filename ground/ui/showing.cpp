#include "ground/ui/showing.hpp"

#include "ground/db/error.hpp"
#include "ground/ui/window.hpp"

#include <QScopedValueRollback>
#include <algorithm>
#include <exception>

namespace ui {
namespace {

const char* const noRows = "No hay registros que cumplan la condición";

/// The keys that are only another name for an arrow.
Key plainMeaning(Key key) {
    if (key == F7 || key == ctrl(PageUp))
        return Up;
    return key == F8 || key == ctrl(PageDown) ? Down : key;
}

} // namespace

Showing::Showing(Screen& screen)
    : screen_(screen), desk_(screen.desk()), serial_(++desk_.showings_), loadsSeen_(screen.lists_.size()) {
    desk_.runAfterPainting();
    if (desk_.driver_)
        desk_.driver_->aboutToShow(screen);
    if (screen.shape() == Screen::Shape::Panel)
        desk_.backdrop_.reset();
    buildFrame();
    desk_.stack_.push_back(this);
}

Showing::~Showing() {
    desk_.stack_.pop_back();
    // Work left for after a painting belongs to a program that is being unwound.
    if (std::uncaught_exceptions() > 0)
        desk_.afterPainting_.clear();
}

void Showing::buildFrame() {
    Stage stage(desk_.window_->theme(), desk_.numbers(), screen_.chain());
    stage.post = [this](Action click) { desk_.queue_.push_back({{}, std::move(click), serial_}); };
    stage.press = [this](Key key) { desk_.pressNext(key); };
    stage.moveFocus = [this](Control& control) { return moveFocus(control); };
    stage.showPage = [this](const QString& caption) { screen_.showPage(caption); };
    stage.shownPage = [this] { return screen_.shownPage(); };
    stage.headingMenu = [this](ListModel& list) {
        if (desk_.headingMenu_)
            desk_.headingMenu_(list);
    };
    auto frame = std::make_unique<Frame>(screen_, std::move(stage), *desk_.window_);
    if (frame_)
        frame->stackUnder(frame_.get());
    frame_ = std::move(frame);
}

void Showing::refresh(bool inFront, bool busy) {
    // A click refers to the view that took it, so the views are not replaced while one is waiting or running.
    if (!clicking_ && desk_.queue_.empty() && frame_->theme() != desk_.window_->theme())
        buildFrame();
    frame_->refresh(inFront, busy);
}

void Showing::describe(Sight& sight) const {
    frame_->describe(sight);
    for (const Command& command : screen_.commands_) {
        const bool functionKey = command.key.key() >= Qt::Key_F1 && command.key.key() <= Qt::Key_F12;
        if (command.action && command.enabled() && !command.refuses && (functionKey || command.key == Enter) &&
            !sight.handled.contains(keyName(command.key)))
            sight.handled << keyName(command.key);
    }
}

void Showing::run() {
    if (screen_.firstFocus_)
        screen_.chain().jumpTo(*screen_.firstFocus_);
    else
        screen_.chain().restart();
    for (Screen::Timer& timer : screen_.timers_)
        timer.due = desk_.clock().elapsed() + timer.period;
    settle();
    if (screen_.onOpen_ && !screen_.closing())
        screen_.onOpen_();

    for (settle(); !screen_.closing(); settle()) {
        desk_.frontWaits(serial_);
        try {
            // Work left for after the painting runs here too.
            const std::optional<Desk::Input> input = desk_.take(nextTimer());
            if (!input) {
                runTimers();
            } else if (!input->click) {
                handle(input->stroke);
            } else if (input->serial == serial_) {
                const QScopedValueRollback during(clicking_, true);
                input->click();
            }
        } catch (const db::Abandoned& abandoned) {
            // Whatever the command or the work had written in the transaction that waited is taken back, and the screen
            // goes on.
            if (!abandoned.chosen())
                desk_.warn(abandoned.wait().described(), screen_.title());
        }
    }
    // Work left for after the painting waits for what follows to be painted, as the last key's effect may not be yet:
    // a box that it shows must stand over what is true by then. The last screen runs it on its way out, and shows the
    // boxes held for a wait that will not come.
    if (desk_.stack_.size() == 1) {
        desk_.runAfterPainting();
        desk_.showWhatCameMeanwhile();
    }
    // Only a screen that closed by itself: one left by an exception may have lost its fields already.
    if (screen_.shape() == Screen::Shape::Panel && desk_.window_->isVisible())
        desk_.keepInSight(*frame_, screen_.title());
}

void Showing::settle() {
    if (screen_.closing())
        return;
    screen_.chain().keepFocusUsable();
    for (size_t index = 0; index < screen_.lists_.size(); ++index) {
        ListModel& list = *screen_.lists_[index];
        list.settle(screen_.chain().current());
        const bool loaded = std::exchange(loadsSeen_[index], list.loads()) != list.loads();
        const bool complains = index == 0 && list.complainsWhenEmpty();
        if (complains && loaded && list.empty())
            screen_.status(noRows);
        else if (complains && !list.empty() && screen_.status_ == noRows)
            screen_.status_.clear();
        if (list.takeLimitWarning())
            desk_.warn("Número de lineas excedió el límite de" + QString::number(listRowLimit), screen_.title());
    }
}

std::optional<Desk::Duration> Showing::nextTimer() const {
    if (screen_.timers_.empty())
        return std::nullopt;
    return std::ranges::min_element(screen_.timers_, {}, &Screen::Timer::due)->due;
}

void Showing::runTimers() {
    for (Screen::Timer& timer : screen_.timers_) {
        if (timer.due <= desk_.clock().elapsed() && !screen_.closing()) {
            timer.action();
            timer.due = desk_.clock().elapsed() + timer.period;
        }
    }
}

void Showing::handle(const Keystroke& stroke) {
    if ((screen_.onKey_ && screen_.onKey_(stroke)) || runCommand(stroke.key))
        return;
    const Key key = plainMeaning(stroke.key);
    if (key == Esc)
        return screen_.close();
    if (runListKey(key))
        return;
    Field* field = focusedField();
    if (auto* choice = dynamic_cast<ChoiceField*>(field); choice && key == Space)
        return openChoice(*choice);
    if (field && field->prompt() && key == F4)
        return field->prompt()();
    const Control* control = screen_.chain().current();
    if (control && frame_->offer(*control, {key, stroke.text}))
        return;
    runDefault(key);
}

bool Showing::runCommand(Key key) {
    bool dimmed = false;
    for (const Command& command : screen_.commands_) {
        if (command.key != key || !command.action)
            continue;
        if (!command.enabled()) {
            dimmed = true;
            continue;
        }
        if (key == Esc || storeEdit())
            command.action();
        return true;
    }
    // A dimmed function key does nothing at all; any other key falls back on its ordinary meaning.
    return dimmed && key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12;
}

bool Showing::runListKey(Key key) {
    if (screen_.lists_.empty() || (key != F5 && key != ctrl(Home) && key != ctrl(End)))
        return false;
    ListModel& list = focusedList() ? *focusedList() : *screen_.lists_.front();
    if (!storeEdit())
        return true;
    if (key == F5) {
        list.reload();
    } else if (moveFocus(list)) {
        list.settle(&list);
        key == ctrl(Home) ? list.moveTo(0) : list.moveToLast();
    }
    return true;
}

void Showing::runDefault(Key key) {
    FocusChain& chain = screen_.chain();
    ListModel* list = focusedList();
    if (key == Enter || key == Tab) {
        leaveForward(key);
    } else if (key == ShiftTab || key == Up) {
        if (storeEdit() && !(list && list->stepEditor(-1)))
            chain.previous();
    } else if (key == Down && !chain.atLast()) {
        chain.next();
    }
}

void Showing::leaveForward(Key key) {
    ListModel* list = focusedList();
    if (list) {
        if (!storeEdit() || list->stepEditor(+1) || (key == Enter && list->choose()))
            return;
        if (key == Enter && list->editor()) {
            while (list->stepEditor(-1)) {
            }
            return list->moveTo(list->currentRow() + 1);
        }
    }
    if (screen_.chain().next() != FocusChain::Step::PassedEnd)
        return;
    const bool acceptsByItself = screen_.shape() != Screen::Shape::Panel && !list;
    if (screen_.onConfirm_ ? screen_.onConfirm_() : acceptsByItself)
        screen_.accept();
    else if (!screen_.onConfirm_)
        screen_.chain().restart();
}

void Showing::openChoice(ChoiceField& choice) {
    QStringList texts;
    for (const ChoiceField::Option& option : choice.options())
        texts << option.text;
    if (const std::optional<int> chosen = desk_.choose(choice.label(), texts, std::max(choice.index(), 0)))
        choice.type(choice.options()[*chosen].code);
}

bool Showing::moveFocus(Control& control) {
    return screen_.hasFocus(control) || (storeEdit() && screen_.chain().moveTo(control));
}

bool Showing::storeEdit() {
    ListModel* list = focusedList();
    if (list && !list->flaw().isEmpty())
        desk_.notify(list->flaw());
    return !list || list->storeEdit();
}

ListModel* Showing::focusedList() const {
    return dynamic_cast<ListModel*>(screen_.chain().current());
}

Field* Showing::focusedField() const {
    return focusedList() ? focusedList()->editor() : dynamic_cast<Field*>(screen_.chain().current());
}

} // namespace ui
