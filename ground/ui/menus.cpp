/*
 * Shows a menu's available entries and runs the chosen one, and gives dialogs their standard pads.
 * Most of the standard entries only press a key on the desk, so they do whatever the screen does
 * on that key.
 */
#include "ground/ui/menus.hpp"

#include "ground/ui/desk.hpp"
#include "ground/ui/menu_bar.hpp"

namespace ui {

void popUpMenu(Desk& desk, const QString& name, const std::vector<MenuEntry>& entries) {
    // Both lists grow together, so the index chosen fits `actions` but not `entries`: with the
    // first of three entries unavailable, choosing 0 runs the second.
    QStringList captions;
    std::vector<Action> actions;
    for (const MenuEntry& entry : entries) {
        if (!entry.available || entry.available()) {
            captions << entry.caption;
            actions.push_back(entry.action);
        }
    }
    if (captions.isEmpty())
        return; // a user without rights to any of them
    const bool hasPad = !padArea(desk.window(), name).isNull();
    if (const std::optional<int> chosen = hasPad ? desk.dropDown(name, captions) : desk.choose(name, captions))
        actions[*chosen]();
}

void addStandardMenus(Screen& screen, const Action& confirm, const QString& help) {
    // These actions hold the screen by reference and must not outlive it.
    const auto presses = [&screen](Key key) { return [&screen, key] { screen.desk().pressNext(key); }; };
    const auto showHelp = [&screen, help] { screen.desk().tell(help, screen.heading()); };
    screen.menu("Acciones", alt('A'), {{"Confirmar", confirm}, {"Cerrar", presses(Esc)}, {"Renovar", presses(F5)}});
    screen.menu("Ver", alt('V'),
                {{"Primero", presses(ctrl(Home))},
                 {"Anterior", presses(F7)},
                 {"Siguiente", presses(F8)},
                 {"Ultimo", presses(ctrl(End))}});
    screen.menu("Ayuda", alt('Y'), {{"Contenido", showHelp}});
    screen.key(F1, showHelp);
}

} // namespace ui
