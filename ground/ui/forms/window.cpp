/*
 * Gathers a window's commands in two lists and, when the window is shown, turns them into key
 * bindings, menus, a column of buttons and a help page. Commands have to be declared before show,
 * because show reads both lists to build the frame and then runs it. The buttons come from
 * actions_ alone, while keys, menus and help use views_ too. Where several commands name one key,
 * ownKeys settles which of them gets it, for the bindings and for the help page alike.
 */
#include "ground/ui/forms/window.hpp"

#include <map>

namespace forms {

using namespace ui::keys;

namespace {

constexpr int buttonColumnUnits = 140;
constexpr auto panelId = "Panel Id On/Off";

std::vector<ui::MenuEntry> menuOf(const std::vector<Window::Command>& commands) {
    std::vector<ui::MenuEntry> entries;
    // The spare place is for the panel entry that bind adds behind the actions.
    entries.reserve(commands.size() + 1);
    for (const Window::Command& command : commands)
        entries.push_back({command.caption, command.action, command.available});
    return entries;
}

QString keyNames(const std::vector<ui::Key>& keys) {
    QStringList names;
    for (const ui::Key key : keys)
        names << ui::keyName(key);
    return names.join(", ");
}

} // namespace

Window::Window(Context& context, const QString& title, QString program)
    : Screen(ui::Desk::of(context), title, Shape::Sheet), context_(context), program_(std::move(program)) {}

// Both go into actions_ like other commands, so their buttons stand in the order of these calls,
// and a command added later that names Esc takes it from Cerrar.
void Window::confirmAndClose(const QString& confirmTip) {
    command({"Confirmar", confirmTip, {alt('C')}, [this] { confirm(); }});
    command({"Cerrar", "Vuelve al Dialogo Anterior", {Esc}, [this] { close(); }});
}

void Window::loadWith(const ui::Action& load) {
    // The first load runs here, before the window is shown; Renovar then keeps a copy of the same
    // action.
    load();
    command({"Renovar", "Refrescar Pantalla", {F5}, load});
}

ui::Glyph Window::glyphOf(const QString& caption) {
    using ui::Glyph;
    // Built once, at the first call. Captions must match to the letter: another caption gets
    // Glyph::None, and buttonFor then makes a button that is not primary.
    static const std::map<QString, Glyph> glyphs{
        {"Confirmar", Glyph::Confirm}, {"Cerrar", Glyph::Close},  {"Salir", Glyph::Close},
        {"Eliminar", Glyph::Delete},   {"Renovar", Glyph::Renew}, {"Agregar", Glyph::Add},
        {"Ayuda", Glyph::Help},        {"Primero", Glyph::First}, {"Anterior", Glyph::Previous},
        {"Siguiente", Glyph::Next},    {"Ultimo", Glyph::Last},   {"Seleccionar", Glyph::Search},
    };
    const auto found = glyphs.find(caption);
    return found == glyphs.end() ? Glyph::None : found->second;
}

ui::Item Window::buttonFor(const Command& command) {
    const ui::Glyph glyph = glyphOf(command.caption);
    ui::Item button = ui::button(command.caption, command.action, command.available, command.tip).glyph(glyph);
    return glyph == ui::Glyph::Confirm ? button.primary() : button;
}

ui::Item Window::buttonColumn() {
    std::vector<ui::Item> buttons;
    for (const Command& command : actions_)
        buttons.push_back(buttonFor(command));
    buttons.push_back(ui::gap());
    // Help is not in actions_, so it gets its button here and its key and menu in bind.
    buttons.push_back(buttonFor({"Ayuda", "Ayuda sobre este Dialogo", {}, [this] { showHelp(); }}));
    return ui::Column(buttons).atLeastWide(buttonColumnUnits);
}

// The map ends up with the last command to name each key. Views go in first, so an action beats a
// view whatever the order of declaration. Say one action names F5 and F6 and a later one F5: the
// first keeps F6, the second gets F5. Commands are compared by address, so `command` must be an
// element of actions_ or views_; a copy would own no key.
std::vector<ui::Key> Window::ownKeys(const Command& command) const {
    std::map<int, const Command*> byKey;
    for (const auto* commands : {&views_, &actions_}) {
        for (const Command& each : *commands) {
            for (const ui::Key pressed : each.keys)
                byKey[pressed.toCombined()] = &each;
        }
    }
    std::vector<ui::Key> own;
    std::ranges::copy_if(command.keys, std::back_inserter(own),
                         [&](ui::Key pressed) { return byKey[pressed.toCombined()] == &command; });
    return own;
}

void Window::bind() {
    const ui::Action toggleProgram = [this] { programShown_ = !programShown_; };
    const ui::Action help = [this] { showHelp(); };

    for (const auto* commands : {&actions_, &views_}) {
        for (const Command& command : *commands) {
            for (const ui::Key pressed : ownKeys(command)) {
                // Only a command's first key gets a box, and not when it is Ctrl plus a key. If a
                // later command took that first key, the remaining ones work without a box.
                const bool inStrip = (commands == &actions_ || viewKeysShown_) && pressed == command.keys.front() &&
                                     pressed.keyboardModifiers() != Qt::ControlModifier;
                // An empty caption still binds the key, but Frame::keyStrip passes over it.
                key(pressed, inStrip ? command.caption : QString(), command.action).when(command.available);
            }
        }
    }
    key(F1, help);
    key(F2, toggleProgram);

    std::vector<ui::MenuEntry> actions = menuOf(actions_);
    // Added to the menu's own copy, so neither the button column nor the help page lists it.
    actions.push_back({panelId, toggleProgram});
    menu("Acciones", alt('A'), actions);
    if (!views_.empty())
        menu("Ver", alt('V'), menuOf(views_));
    menu("Ayuda", alt('Y'), {{"Contenido", help}});
}

bool Window::show(const ui::Item& body, std::vector<ui::Item> tools) {
    bind();
    // An empty heading makes the frame hide its heading line; the title stands in the row of tools
    // instead.
    setHeading("");
    tools.insert(tools.begin(), ui::heading(title()));
    content(ui::Column{ui::Row(tools), ui::Row{ui::Item(body).stretch(), buttonColumn()},
                       ui::note(program_).when([this] { return programShown_; })});
    return run();
}

void Window::showHelp() {
    std::vector<ui::Item> lines;
    for (const auto& explained : explained_)
        lines.push_back(ui::value(ui::keyName(explained.first), explained.second));
    for (const auto* commands : {&actions_, &views_}) {
        for (const Command& command : *commands) {
            // Asking ownKeys keeps the help page in step with bind; a command that lost its keys
            // is listed as reached by the menu.
            const std::vector<ui::Key> keys = ownKeys(command);
            const QString how = keys.empty() ? "Menú" : keyNames(keys);
            lines.push_back(ui::value(how, command.caption + ": " + command.tip));
        }
    }
    lines.push_back(ui::value(ui::keyName(F2), "Muestra u oculta el nombre del programa"));

    ui::Dialog page(context_, "Ayuda: " + title());
    page.content(ui::Group{ui::Form(lines)});
    page.hint(Esc, "Cerrar");
    page.run();
}

} // namespace forms
