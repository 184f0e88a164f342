#pragma once
#include "pos/till/modules.hpp"

/// The supervisor's menus, which are nested by the rows of KAVMEN, OPCION and RIGHTS alone.
namespace pos {

struct MenuOption {
    QString name;
    QString target; ///< a module's name, or "m" and the number of a submenu

    /// Empty when the option is not a submenu. 0 or less leads back, as Esc does.
    std::optional<int> submenu() const;
};

struct Menu {
    QString name; ///< blank when the user has no option in it
    std::vector<MenuOption> options;
};

/// The options of a menu that a user has the right to.
Menu menuFor(Context& context, int menu, int user);

/// Audits the choice of an option and runs its module. Stored text can start only the modules meant for the menu.
void startOption(Till& till, const Modules& modules, const MenuOption& option);

} // namespace pos
