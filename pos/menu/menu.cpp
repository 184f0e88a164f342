/*
 * Reads a user's menu from the database and starts the option chosen from it. An option's target
 * leads either to a submenu or to a module, and a module runs only if its name is in the fixed
 * list here and among the modules passed in.
 */
#include "pos/menu/menu.hpp"

#include "ground/db/database.hpp"
#include "pos/till/audit.hpp"

namespace pos {
namespace {

/// The modules that a menu option may name.
constexpr auto menuModuleNames = std::to_array<const char*>({
    "tbarras",  "pkclosesant", "wkcajas",      "tkkavdef", "ptestimp", "wpend2",   "wkresdia", "pkcobr",   "wkedit",
    "pkresext", "pkpap",       "pkresex2",     "wkaudito", "wkventa",  "pkresven", "pkdaycot", "wkbrowse", "tvdtipo",
    "wksql",    "wsesiones",   "wpromociones", "pkprefac", "pkoperol", "pkopepue", "pkopertr", "pkcloses",
});

/// Two of the names are longer than the column, which holds only their beginning.
const Modules::Module* moduleNamed(const Modules& modules, const QString& stored) {
    // Each name is cut to the column's width before comparing, but looked up whole: at a width of
    // 10, a stored "wpromocion" finds "wpromociones". The first match wins, so names must differ
    // within that width.
    for (const QString name : menuModuleNames) {
        if (name.left(OPCION.MenuOptPrg.width()).compare(stored, Qt::CaseInsensitive) == 0)
            return modules.find(name);
    }
    return nullptr;
}

} // namespace

std::optional<int> MenuOption::submenu() const {
    // No name in the list above starts with "m", so the letter is enough to tell a submenu: "m12"
    // gives 12.
    if (!target.startsWith('m', Qt::CaseInsensitive))
        return std::nullopt;
    return Decimal::leading(target.mid(1, OPCION.MenuCod.width())).toInt();
}

Menu menuFor(Context& context, int menu, int user) {
    Menu found;
    for (const db::Row& row : context.db.from(RIGHTS)
                                  .join(KAVMEN, KAVMEN.MenuCod == RIGHTS.MenuCod)
                                  .join(OPCION, OPCION.MenuCod == RIGHTS.MenuCod && OPCION.MenuOpt == RIGHTS.MenuOpt)
                                  .where(RIGHTS.MenuCod == menu && RIGHTS.UsuaCod == user)
                                  .orderByKey()
                                  .all()) {
        // Every row repeats the same menu name; without rows it stays blank.
        found.name = row[KAVMEN.MenuNom];
        found.options.push_back({row[OPCION.MenuOptNom], row[OPCION.MenuOptPrg]});
    }
    return found;
}

void startOption(Till& till, const Modules& modules, const MenuOption& option) {
    // The choice is audited before the module is looked up, so one that cannot be started leaves a
    // line too.
    if (!option.target.isEmpty())
        addAuditLine(till, till.user, option.name);
    if (const Modules::Module* module = moduleNamed(modules, option.target))
        (*module)(till);
    else
        till.person.warn("Módulo no Definido");
}

} // namespace pos
