/*
 * Lets the operator narrow the rows of a table with filters and pick one from a list. The caller
 * sets up filters, columns and options first, and `choose` then turns them into commands and the
 * contents of the window. Each filter pairs a field with a condition that is worked out only in
 * `applyFilters`, which builds `filtered_` from `query_`. The list gets its rows from `filtered_`
 * through `read`, so the filters must be applied before anything is loaded.
 */
#include "ground/ui/forms/prompt.hpp"

#include "ground/core/text.hpp"
#include "ground/ui/forms/model/entry.hpp"

#include <QRegularExpression>

namespace forms {

using namespace ui::keys;

// With a width of 5, "ab" becomes "ab%", while "abcde" is compared as it stands. Nothing typed
// gives an empty condition.
db::Condition beginsWith(const db::Column& column, const QString& typed, Matching matching) {
    if (typed.isEmpty())
        return {};
    const db::Condition alike = db::like(column, text::length(typed) < column.width() ? typed + '%' : typed);
    if (matching == Matching::IgnoringCase)
        return alike;
    // What comes before the first wildcard must stand as typed, case and accents included.
    const QString stem = typed.left(typed.indexOf(QRegularExpression("[%_]")));
    // "Cl%a" has the stem "Cl", and "%a" has none, which leaves the pattern alone. Without a
    // wildcard `indexOf` gives -1, for which `left` returns the whole text.
    return stem.isEmpty() ? alike : db::hasPrefix(column, stem) && alike;
}

Prompt::Prompt(Context& context, const QString& title, QString program, const db::Table& table)
    : Window(context, title, std::move(program)), query_(context.db.from(table)) {
    list_.source([this](int limit) { return read(limit); });
    // Reads again only if a filter differs from what was last applied, so returning to the list
    // otherwise leaves it as it was.
    list_.onFocus([this] {
        if (std::ranges::any_of(filters_, [](const Filter& filter) { return filter.field->cell() != filter.applied; }))
            renew();
    });
}

// Keeps the address of `field`, which must therefore last as long as the prompt is in use.
void Prompt::filter(ui::Field& field, std::function<db::Condition()> condition) {
    filters_.push_back({&field, std::move(condition), field.cell()});
    lines_.push_back(ui::Row{field});
}

void Prompt::from(const QString& label, const db::Column& column) {
    // Owned through a pointer, so the field stays where the filter and its condition refer to it
    // when `ownFields_` grows.
    ui::Field& field = *ownFields_.emplace_back(fieldFor(label, column, ui::Letters::Capitals));
    filter(field,
           [&field, &column] { return db::compare(column, db::Comparison::GreaterOrEqual, valueFor(column, field)); });
}

void Prompt::beginning(const QString& label, const db::Column& column, ui::Letters letters) {
    ui::Field& field = *ownFields_.emplace_back(fieldFor(label, column, letters));
    filter(field, [&field, &column] { return beginsWith(column, valueFor(column, field).text()); });
}

void Prompt::beginningAsTyped(const QString& label, const db::Column& column) {
    ui::Field& field = *ownFields_.emplace_back(fieldFor(label, column, ui::Letters::AsTyped));
    filter(field, [&field, &column] { return beginsWith(column, valueFor(column, field).text(), Matching::AsTyped); });
}

void Prompt::given(const QString& label, const QString& text) {
    lines_.push_back(ui::value(label, text));
}

void Prompt::onAdd(ui::Condition add, QString tip) {
    add_ = std::move(add);
    addTip_ = std::move(tip);
}

void Prompt::openEmpty() {
    opensEmpty_ = true;
    list_.loadOnDemand();
}

/// The later pages of a list are read with the filters of its first, whatever has been typed since.
void Prompt::applyFilters() {
    // Starts again from `query_`, so that the conditions of earlier rounds do not pile up.
    filtered_ = query_;
    for (Filter& filter : filters_) {
        filtered_->where(filter.condition());
        filter.applied = filter.field->cell();
    }
    filtered_->orderByKey();
}

std::vector<db::Row> Prompt::read(int limit) {
    if (onRead_)
        onRead_();
    return filtered_->limit(limit).all();
}

void Prompt::renew() {
    applyFilters();
    list_.reload();
}

void Prompt::add() {
    if (!add_())
        return;
    applyFilters();
    if (keepsRow_)
        list_.reloadKeepingRow();
    else
        list_.reload();
}

void Prompt::addCommands() {
    command({"Confirmar", confirmTip_, {alt('C')}, [this] { accept(); }});
    command({"Cerrar", "Vuelve al Dialogo Anterior", {Esc}, [this] { close(); }});
    command({"Renovar", "Refrescar Pantalla", {F5}, [this] { renew(); }});
    // An action given to `onAdd` comes before the variants that only read again.
    if (add_)
        command({"Agregar", addTip_, {F6}, [this] { add(); }});
    else if (reloadsOnAdd_ && addButton_ == AddButton::Disabled)
        addReloadingBehindADisabledButton();
    else if (addsNothing_)
        command({"Agregar", addTip_, reloadsOnAdd_ ? std::vector{F6} : std::vector<ui::Key>{}, [this] { renew(); }});

    // Entering the list first lets changed filters take effect before the move.
    const auto inList = [this](ui::Action move) {
        return [this, move = std::move(move)] {
            focus(list_);
            move();
        };
    };
    // Passes the arrow on to the desk without moving the focus to the list.
    const auto step = [this](ui::Key arrow) { return [this, arrow] { desk().pressNext(arrow); }; };
    viewCommand({"Primero", "Va a la primera fila", {ctrl(Home)}, inList([this] { list_.moveTo(0); })});
    viewCommand({"Anterior", "Va a la fila anterior", {F7, ctrl(PageUp)}, step(Up)});
    viewCommand({"Siguiente", "Va a la fila siguiente", {F8, ctrl(PageDown)}, step(Down)});
    viewCommand({"Ultimo", "Va a la última fila", {ctrl(End)}, inList([this] { list_.moveToLast(); })});

    explain(Enter, "En la lista, elige la fila; en un filtro, pasa al siguiente");
    explain(ShiftTab, "Sube a los filtros, donde % vale por cualquier texto");
    const auto listHasFocus = [this] { return hasFocus(list_); };
    key(Enter, [this] { accept(); }).when(listHasFocus);
    key(Tab, [] {}).when(listHasFocus);
}

void Prompt::addReloadingBehindADisabledButton() {
    command({"Agregar", addTip_, {}, [this] { renew(); }});
    key(F6, [this] { renew(); });
    explain(F6, "Lee la lista de nuevo, como Renovar");
}

// Knows the command by its caption, which must stay the same as in `addCommands`. The condition
// that is always false dims the button, and a second one hides it.
ui::Item Prompt::buttonFor(const Command& command) {
    if (addsNothing_ && command.caption == "Agregar") {
        ui::Item dimmed = Window::buttonFor({command.caption, command.tip, {}, command.action, [] { return false; }});
        return reloadsOnAdd_ && addButton_ == AddButton::Hidden ? dimmed.when([] { return false; }) : dimmed;
    }
    return Window::buttonFor(command);
}

bool Prompt::choose() {
    addCommands();
    // Needed even when the prompt opens empty, because `read` dereferences `filtered_`, which has
    // no value before this.
    applyFilters();
    if (!opensEmpty_)
        focus(list_);
    std::vector<ui::Item> body;
    if (!lines_.empty())
        body.emplace_back(ui::Group{ui::Form(lines_)});
    body.emplace_back(list_);
    // Each text follows the row that the list stands on, and is blank when there is none.
    for (const auto& [caption, column] : details_) {
        body.emplace_back(ui::Group{caption, {ui::label([this, column = column] {
                                        return list_.current() ? list_.current()->value(*column).toString() : QString();
                                    })}});
    }
    return show(body.size() == 1 ? body.front() : ui::Column(body));
}

} // namespace forms
