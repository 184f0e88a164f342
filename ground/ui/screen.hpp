#pragma once
#include "ground/ui/layout.hpp"
#include "ground/ui/model/keys.hpp"

#include <chrono>

struct Context;

namespace ui {

class Desk;
class Showing;

/// A key of a screen. With a caption it has a box in the key strip, dimmed while it is not available.
struct Command {
    Key key;
    Words caption;
    Action action;
    Condition available;

    Command& when(Condition condition);
    /// As `when`, but the box leaves the strip while the key is not available, instead of being dimmed.
    Command& onlyWhen(Condition condition);
    /// Marks a key that does nothing here, or only says why, and so needs no box in the strip.
    Command& refusing();
    bool enabled() const { return !available || available(); }

    bool hidesWhenUnavailable = false;
    bool refuses = false;
};

struct MenuEntry {
    QString caption;
    Action action;
    Condition available = {};
};

/// A modal screen: declare its content and keys, then `run()` it. Handlers run one at a time, never inside each other,
/// and may open further screens; keys pressed meanwhile wait their turn.
///
/// Unless the screen binds them: Enter and Tab move on and confirm past the last field, Esc closes, F4 opens a field's
/// prompt, F5 reloads the list, F7 and F8 are Up and Down, Ctrl+Home and Ctrl+End go to the ends of the list.
class Screen {
public:
    /// A panel fills the display. A dialog is a card of the size of what it holds, and a sheet is a dialog's card that
    /// takes the whole display but a margin, for the forms that a clerk works in. A menu hangs from the pad that has
    /// its title.
    enum class Shape { Panel, Dialog, Sheet, Box, Menu };

    struct Menu {
        QString caption;
        Key key;
    };

    Screen(Desk& desk, QString title, Shape shape);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    void content(Item item);
    /// The heading that is shown when it is not the title; blank for none.
    void setHeading(Words heading) { heading_ = std::move(heading); }
    /// Gives a dialog the banner of a panel, which names the user, the workstation, the branch and the date.
    void useFullBanner() { fullBanner_ = true; }
    bool hasFullBanner() const { return fullBanner_ || shape_ == Shape::Panel; }
    Command& key(Key key, Words caption, Action action);
    /// A key without a box in the strip.
    Command& key(Key key, Action action);
    /// A box in the strip for a key that keeps its ordinary meaning, such as Enter or Esc.
    Command& hint(Key key, Words caption);
    /// The two boxes that most dialogs want: Enter "Confirmar" and Esc "Cancelar".
    void hintConfirmAndCancel();
    /// Hides the whole key strip while the condition does not hold.
    void keyStripWhen(Condition condition) { keyStripShown_ = std::move(condition); }
    /// A pad of the menu bar.
    void menu(const QString& caption, Key key, std::vector<MenuEntry> entries);
    /// A pad whose entries are known only once the screen runs: they are asked each time it opens.
    void menu(const QString& caption, Key key, std::function<std::vector<MenuEntry>()> entries);

    /// Takes what a scanner reads (Desk::type): a code read while the screen is in front, or while a screen that it
    /// opened is, is typed here, and waits for it meanwhile, so that none reaches a screen that a code opens.
    void takesScans() { takesScans_ = true; }
    bool doesTakeScans() const { return takesScans_; }

    /// Runs once the screen is up, before the first key.
    void onOpen(Action action) { onOpen_ = std::move(action); }
    /// Runs when every rule has passed; true closes the screen as accepted. A dialog without one just accepts, and a
    /// panel without one goes round to its first field.
    void onConfirm(Condition accept) { onConfirm_ = std::move(accept); }
    /// Sees every keystroke first; true uses it up.
    void onKey(std::function<bool(const Keystroke&)> take) { onKey_ = std::move(take); }
    /// Runs each time the screen has waited that long, by the context's clock, since it last ran.
    void every(std::chrono::milliseconds period, Action action);

    /// Shows the screen until it is closed. True when it was accepted.
    bool run();
    /// Runs the rules still to be passed and then the confirmation.
    void confirm();
    /// Both take effect when the running handler returns.
    void accept();
    void close();
    bool closing() const { return outcome_.has_value(); }

    /// Places the focus, running no rule, and selects the field's text. Before `run`, it chooses where to start.
    void focus(Control& control);
    bool hasFocus(const Control& control) const { return chain_.current() == &control; }
    FocusChain& chain() { return chain_; }
    /// Brings a tab page to the front while the focus stays where it is, for a page with nothing to enter. The page
    /// follows the focus again as soon as it moves.
    void showPage(const QString& caption);
    /// The page brought to the front so, while the focus has not moved since; empty otherwise.
    QString shownPage() const { return chain_.arrivals() == pageArrivals_ ? page_ : QString(); }

    /// The screen's own word on its status line, such as the sale that it takes the payment of. It takes the place of
    /// what work said there before.
    void status(const QString& text);
    /// What the status line shows: the word of the work that runs while the screen is in front (`Desk::showStatus`),
    /// laid over the screen's own until that work takes it away, or else the screen's own.
    const QString& status() const { return workSays_.isEmpty() ? status_ : workSays_; }
    const QString& title() const { return title_; }
    QString heading() const { return heading_(); }
    Shape shape() const { return shape_; }
    Desk& desk() const { return desk_; }
    /// A number as this program writes it.
    QString amount(Decimal number, int decimals = 2) const;

private:
    friend class Desk;
    friend class Showing;
    friend class Frame;

    struct Timer {
        std::chrono::milliseconds period;
        Action action;
        std::chrono::milliseconds due{};
    };

    void enrol(const Item& item, Condition shown);

    Desk& desk_;
    QString title_;
    Shape shape_;
    bool takesScans_ = false;
    Words heading_;
    Item content_;
    FocusChain chain_;
    QString page_;
    int pageArrivals_ = -1;
    std::vector<ListModel*> lists_;
    std::deque<Command> commands_;
    std::vector<Menu> menus_;
    std::vector<Timer> timers_;
    Condition keyStripShown_;
    Action onOpen_;
    Condition onConfirm_;
    std::function<bool(const Keystroke&)> onKey_;
    Control* firstFocus_ = nullptr;
    QString status_;
    QString workSays_; ///< on the status line over `status_`, by `Desk::showStatus`
    std::optional<bool> outcome_;
    bool fullBanner_ = false;
    bool running_ = false;
};

/// Fills the display: banner, content, status line and key strip.
class Panel : public Screen {
public:
    Panel(Context& context, QString title);
};

/// A card in the middle of the display, over its caller.
class Dialog : public Screen {
public:
    Dialog(Context& context, QString title);
};

/// Runs a screen whose purpose is to choose one row of its list. Empty when it is left without a choice.
template <class List>
auto pick(Screen& screen, List& list) {
    std::optional<typename List::Records::value_type> chosen;
    list.onChoose([&](const auto& record) {
        chosen = record;
        screen.accept();
    });
    screen.run();
    return chosen;
}

} // namespace ui
