/*
 * Records what a screen declares and keeps the state that `Showing` reads while the screen runs.
 * Content is flattened into the focus chain and the list of lists, and keys and menu pads end up
 * as commands that are searched in the order declared. `run` blocks in a `Showing` until a handler
 * sets the outcome through `accept` or `close`.
 */
#include "ground/ui/screen.hpp"

#include "ground/ui/menus.hpp"
#include "ground/ui/showing.hpp"

namespace ui {

Command& Command::when(Condition condition) {
    available = std::move(condition);
    return *this;
}

Command& Command::refusing() {
    refuses = true;
    return *this;
}

Command& Command::onlyWhen(Condition condition) {
    hidesWhenUnavailable = true;
    return when(std::move(condition));
}

// The heading copies `title_`, not the parameter, which has been moved from by then; this relies
// on `title_` being declared before `heading_`.
Screen::Screen(Desk& desk, QString title, Shape shape)
    : desk_(desk), title_(std::move(title)), shape_(shape), heading_(shape == Shape::Box ? QString() : title_),
      content_(gap()) {
    chain_.onFlaw([this](const QString& flaw) { desk_.notify(flaw); });
}

Screen::~Screen() = default;

void Screen::content(Item item) {
    content_ = Column{item};
    enrol(content_, {});
}

// Walks the tree depth first, so declaration order becomes focus order. A control inherits the
// conditions of its ancestors: a field shown when B, inside a group shown when A, needs A and B,
// with A asked first.
void Screen::enrol(const Item& item, Condition shown) {
    const Node& node = item.node();
    if (node.shown)
        shown = [outer = std::move(shown), inner = node.shown] { return (!outer || outer()) && inner(); };
    if (node.field)
        chain_.add(*node.field, shown);
    if (node.list) {
        chain_.add(*node.list, shown);
        // Order matters: F5 falls back on the first list when none has the focus.
        lists_.push_back(node.list);
    }
    for (const Item& child : node.children)
        enrol(child, shown);
}

Command& Screen::key(Key key, Words caption, Action action) {
    commands_.push_back({key, std::move(caption), std::move(action), {}});
    // The reference stays valid as more keys are added, because a deque's `push_back` moves no
    // element.
    return commands_.back();
}

Command& Screen::key(Key key, Action action) {
    return this->key(key, "", std::move(action));
}

Command& Screen::hint(Key key, Words caption) {
    // With no action, `Showing::runCommand` skips the entry and the key keeps its ordinary
    // meaning.
    return this->key(key, std::move(caption), {});
}

void Screen::hintConfirmAndCancel() {
    hint(Enter, "Confirmar");
    hint(Esc, "Cancelar");
}

void Screen::menu(const QString& caption, Key key, std::vector<MenuEntry> entries) {
    menu(caption, key, [entries = std::move(entries)] { return entries; });
}

void Screen::menu(const QString& caption, Key key, std::function<std::vector<MenuEntry>()> entries) {
    menus_.push_back({caption, key});
    this->key(key, [this, caption, entries = std::move(entries)] { popUpMenu(desk_, caption, entries()); });
}

void Screen::every(std::chrono::milliseconds period, Action action) {
    // The due time is set when `Showing::run` starts.
    timers_.push_back({period, std::move(action)});
}

bool Screen::run() {
    // Forgets the last outcome, so that the same screen can run again.
    outcome_.reset();
    running_ = true;
    Showing(*this).run();
    running_ = false;
    return outcome_.value_or(false);
}

void Screen::confirm() {
    if (chain_.validate() && (!onConfirm_ || onConfirm_()))
        accept();
}

void Screen::accept() {
    // The last call wins: `close` later in the same handler turns this into a refusal.
    outcome_ = true;
    chain_.halt();
}

void Screen::close() {
    outcome_ = false;
    chain_.halt();
}

void Screen::focus(Control& control) {
    if (running_)
        chain_.jumpTo(control);
    else
        firstFocus_ = &control;
}

void Screen::showPage(const QString& caption) {
    page_ = caption;
    // If the count is 4 now, `shownPage` gives this caption only while it is still 4.
    pageArrivals_ = chain_.arrivals();
}

void Screen::status(const QString& text) {
    status_ = text;
    workSays_.clear(); // the newer word
}

QString Screen::amount(Decimal number, int decimals) const {
    return number.format(decimals, desk_.numbers());
}

Panel::Panel(Context& context, QString title) : Screen(Desk::of(context), std::move(title), Shape::Panel) {}

Dialog::Dialog(Context& context, QString title) : Screen(Desk::of(context), std::move(title), Shape::Dialog) {}

} // namespace ui
