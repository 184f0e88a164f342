/*
 * Puts a form on the screen as a window and turns keys and buttons into calls on that form. The
 * constructor registers the commands; `edit()` then arranges the levels into an item, hooks
 * opening, confirming and closing to the form, and shows the result. The form keeps the state of
 * the work, and the captions, tones and conditions here are functions that ask it for its mode or
 * current level when they are called. Options such as `advise()` have to be set before `edit()`,
 * which reads them once while it builds the screen.
 */
#include "ground/ui/forms/form_window.hpp"

namespace forms {

using namespace ui::keys;

namespace {

QString modeName(Mode mode) {
    switch (mode) {
    case Mode::Insert: return "Insertar";
    case Mode::Update: return "Modificar";
    case Mode::Delete: return "Eliminar";
    case Mode::Display: break;
    }
    // Display shares this return with any value outside the enumeration, so the function has a
    // result on every path.
    return "Consultar";
}

ui::Tone modeTone(Mode mode) {
    switch (mode) {
    case Mode::Insert: return ui::Tone::Good;
    case Mode::Update: return ui::Tone::Normal;
    case Mode::Delete: return ui::Tone::Alert;
    case Mode::Display: break;
    }
    return ui::Tone::Muted;
}

/// Gathers a form's entries and grids, in the order declared, into cards and tab pages.
class Arrangement {
public:
    explicit Arrangement(const Form& form) {
        add(form.top());
        // Notes are placed after all the levels, so each one ends up below the fields and grids of
        // its page.
        for (const auto& [page, advice] : form.notes())
            place(page, ui::note(advice));
    }

    ui::Item item() const {
        // Items without a page stand above the tabs, wherever they were declared. A page with a
        // single item uses it directly instead of wrapping it in a column.
        std::vector<ui::Item> column = loose_;
        std::vector<ui::Tabs::Page> tabs;
        for (const auto& page : pages_)
            tabs.emplace_back(page.first, page.second.size() == 1 ? page.second.front() : ui::Column(page.second));
        if (!tabs.empty())
            column.push_back(ui::Tabs(tabs));
        return ui::Column(column);
    }

private:
    void add(const Level& level) {
        // A grid is placed whole, as one list; returning here keeps its entries from being laid
        // out a second time as separate fields.
        if (const auto* grid = dynamic_cast<const Grid*>(&level)) {
            place(grid->page(), listOf(*grid));
            return;
        }
        const std::deque<Entry>& entries = level.entries();
        for (auto first = entries.begin(); first != entries.end();) {
            const QString& page = first->page();
            // Takes a run of neighbouring entries with the same page. Pages A, A, B, A give three
            // runs, and the tab of A then holds two blocks. The search starts at `first`, which
            // matches its own page, so each run has at least one entry and the loop advances.
            const auto end = std::find_if(first, entries.end(), [&](const Entry& next) { return next.page() != page; });
            const ui::Item fields = aligned(first, end);
            place(page, page.isEmpty() ? ui::Group{fields} : fields);
            first = end;
        }
        for (const auto& child : level.children())
            add(*child);
    }

    /// A few short columns are not spread over the whole width, where the eye would lose the line.
    static ui::Item listOf(const Grid& grid) {
        constexpr int fewCharacters = 32;
        constexpr int narrowUnits = 440;
        int characters = 0;
        for (const Entry& entry : grid.entries())
            characters += entry.field().width();
        ui::Item list = grid.list();
        // Columns of 10 and 20 characters add up to 30 and get the narrow list; 10 and 23 add up
        // to 33 and keep the whole width.
        if (characters <= fewCharacters)
            list = ui::Row{list.width(narrowUnits)};
        return grid.title().isEmpty() ? list : ui::Column{ui::label(grid.title()).large(), list};
    }

    /// A long text at the end of its line takes the rest of it, so that the fields fill the room that the window
    /// gives the form, at any size of display.
    static ui::Item aligned(std::deque<Entry>::const_iterator entry, const std::deque<Entry>::const_iterator& end) {
        constexpr int longText = 20;
        std::vector<ui::Item> lines;
        while (entry != end) {
            std::vector<ui::Item> line{ui::Item(entry->field())};
            const ui::Field* last = &entry->field();
            // The increment comes before the test, so the first entry of a run opens a line even
            // if it is marked to stand beside another. When the loop stops, `entry` is already at
            // the start of the next line or at `end`.
            while (++entry != end && entry->standsBeside()) {
                line.emplace_back(entry->field());
                last = &entry->field();
            }
            if (last->kind() == ui::Field::Kind::Line && last->width() >= longText)
                line.back() = line.back().stretch();
            lines.push_back(ui::Row(line));
        }
        return ui::Form(lines);
    }

    void place(const QString& page, const ui::Item& item) {
        if (page.isEmpty()) {
            loose_.push_back(item);
            return;
        }
        // Searching a vector, rather than using a map, keeps the tabs in the order in which their
        // pages first appear.
        const auto found = std::ranges::find(pages_, page, &std::pair<QString, std::vector<ui::Item>>::first);
        if (found == pages_.end())
            pages_.push_back({page, {item}});
        else
            found->second.push_back(item);
    }

    std::vector<ui::Item> loose_;
    std::vector<std::pair<QString, std::vector<ui::Item>>> pages_;
};

} // namespace

FormWindow::FormWindow(Form& form, QString program)
    : Window(form.context(), form.title(), std::move(program)), form_(form) {
    addActions();
    addBrowsing();
    explain(Enter, "Pasa al campo siguiente; en el último, graba");
    explain(F4, "Abre la lista de valores del campo que tiene lupa");
}

void FormWindow::addActions() {
    const auto editable = [this] { return !form_.displaysOnly(); };
    command({"Confirmar", "Confirma la Información Ingresada", {alt('C')}, [this] { form_.confirm(); }, editable});
    // `closesOnEscape_` is read when the command runs, so `closeOnEscape()` still takes effect
    // after the constructor has registered it.
    command(
        {"Cerrar", "Vuelve al Dialogo Anterior", {Esc}, [this] { closesOnEscape_ ? form_.close() : form_.back(); }});
    // Without a condition from `deleteOnlyWhen()`, deletion depends only on the form being
    // editable.
    command({"Eliminar",
             "Elimina Información",
             {},
             [this] { form_.remove(); },
             [this, editable] { return editable() && (!deletable_ || deletable_()); }});
}

void FormWindow::addBrowsing() {
    const auto moving = [this](Move move) { return [this, move] { form_.move(move); }; };
    // Browsing and selecting are available only while the current level is not a grid.
    const auto inFields = [this] { return !dynamic_cast<const Grid*>(&form_.current()); };
    viewCommand({"Primero", "Va al Primer Registro", {ctrl(Home)}, moving(Move::First), inFields});
    viewCommand({"Anterior", "Va al Registro Anterior", {F7, ctrl(PageUp)}, moving(Move::Previous), inFields});
    viewCommand({"Siguiente", "Va al Siguiente Registro", {F8, ctrl(PageDown)}, moving(Move::Next), inFields});
    viewCommand({"Ultimo", "Va al Ultimo Registro", {ctrl(End)}, moving(Move::Last), inFields});
    viewCommand({"Seleccionar", "Panel de Selección", {}, [this] { form_.select(); }, inFields});
}

// The caption links this to the command registered in `addActions()`, so the two must change
// together. The replacement button has no key of its own and goes back one level, while Esc still
// runs the command that closes the form.
ui::Item FormWindow::buttonFor(const Command& command) {
    if (closesOnEscape_ && command.caption == "Cerrar")
        return Window::buttonFor({"Salir", command.tip, {}, [this] { form_.back(); }});
    return Window::buttonFor(command);
}

/// A form gets only the buttons that would take it to another row.
std::vector<ui::Item> FormWindow::tools() {
    std::vector<ui::Item> browsing;
    for (const Command& view : viewCommands()) {
        const ui::Glyph glyph = glyphOf(view.caption);
        // The search tool depends on whether the top level can select, the other tools on whether
        // it can browse.
        if (glyph == ui::Glyph::Search ? form_.top().selects() : form_.top().browses())
            browsing.push_back(ui::tool(glyph, view.caption, view.action, view.available, view.tip));
    }
    const ui::Item mode =
        ui::indicator([this] { return modeName(form_.mode()); }, [this] { return modeTone(form_.mode()); });
    return {mode, ui::gap(), ui::Row(browsing)};
}

void FormWindow::edit() {
    edit(Arrangement(form_).item());
}

void FormWindow::edit(const ui::Item& body) {
    if (!form_.top().browses())
        hideViewKeys();
    key(F5, [] {}); // a grid is read with its parent's row, never by itself
    // The close box ends the whole form from any level, even where Esc would only go back one.
    // Other strokes return false and are not consumed here.
    onKey([this](const ui::Keystroke& stroke) {
        if (stroke.fromCloseBox)
            form_.close();
        return stroke.fromCloseBox;
    });
    // The form keeps this callback and runs it when it ends, after halting the focus chain;
    // closing the window is thus the last step of the form's own ending.
    onOpen([this] { form_.open(chain(), [this] { close(); }); });
    // The form decides what follows the last field: finishing the work, starting the level again
    // or ending through the callback given to `open()`.
    onConfirm([this] {
        form_.passedEnd();
        return false;
    });
    show(advice_.isEmpty() ? body : ui::Column{body, ui::note(advice_)}, tools());
}

void edit(Form& form, const QString& program) {
    // The window is a temporary that lives until `edit()` returns; the form belongs to the caller
    // and outlives it.
    FormWindow(form, program).edit();
}

} // namespace forms
