#include "pos/menu/screens/menu_screen.hpp"

#include "ground/ui/kit.hpp"
#include "ground/ui/menus.hpp"
#include "pos/menu/menu.hpp"

namespace pos {

int showMenu(Till& till, const Modules& modules, int menu) {
    ui::Panel panel(till, "kMenu");
    Menu shown;
    int submenu = 0;

    ui::List<MenuOption> options;
    options.source([&] {
        shown = menuFor(till, menu, till.user);
        return shown.options;
    });
    options.column("", &MenuOption::name).width(OPCION.MenuOptNom.width());
    options.column("", [](const MenuOption& option) { return QString(option.submenu() ? "›" : ""); }).alignRight();
    options.onChoose([&](const MenuOption& option) {
        if (!option.submenu())
            return startOption(till, modules, option);
        submenu = std::max(*option.submenu(), 0);
        panel.accept();
    });

    panel.setHeading([&] { return shown.name; });
    panel.content(ui::Item(options).large());
    panel.hint(ui::Enter, "Confirma la opción");
    panel.hint(ui::Esc, "Diálogo anterior");
    ui::addStandardMenus(
        panel, [&] { options.choose(); },
        "Elija una opción con las flechas y confírmela con Enter. Esc vuelve al menú anterior, y F5 "
        "muestra las opciones como están ahora.");
    panel.run();
    return submenu;
}

void runSupervisorMenus(Till& till, const Modules& modules) {
    for (std::vector<int> path{supervisorMenu}; !path.empty();) {
        if (const int submenu = showMenu(till, modules, path.back()); submenu > 0)
            path.push_back(submenu);
        else
            path.pop_back();
    }
}

} // namespace pos
