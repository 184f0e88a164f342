/*
 * Gathers the modules that the build declares, opens one of them as a whole program and lists
 * those that a user may open from the menu. Both uses start from the same registry, so a menu
 * entry always names a module that is registered.
 */
#include "backoffice/registry.hpp"

#include "backoffice/export/export_panel.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/desk.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

#include <array>

namespace backoffice {

#include "declared_modules.inc"

Modules modules() {
    Modules all;
    // The registry is built afresh on each call and shares no state with earlier ones.
    for (const auto add : declaredModules)
        add(all);
    return all;
}

void runModule(Context& context, const QString& module) {
    const company::Identity identity = company::currentIdentity(context);
    ui::Desk::of(context).setBanner({identity.title, identity.userName, identity.workstation, identity.branchName});
    offerGridExport(context);
    const Modules all = modules();
    // Opened by name, the form is the whole program: its window is known by the form's title.
    if (const QString title = all.about(module).title; !title.isEmpty())
        ui::Desk::of(context).setWindowTitle(title);
    // Comes last because open() returns only when the form closes; the banner, the export and the
    // title must be in place by then.
    Office(context, all).open(module);
}

std::vector<MenuChoice> menuOf(Context& context, int user) {
    const Modules all = modules();
    std::vector<MenuChoice> choices;
    for (const db::Row& option : context.db.from(OPCION).key(backOfficeMenu).orderByKey().all()) {
        const QString module = option[OPCION.MenuOptPrg].trimmed();
        // An option needs both a registered module and a row of rights for this user.
        if (!all.find(module) || !context.db.find(RIGHTS, backOfficeMenu, option[OPCION.MenuOpt], user))
            continue;
        const Modules::About about = all.about(module);
        choices.push_back(
            {about.group, about.title.isEmpty() ? option[OPCION.MenuOptNom].trimmed() : about.title, module});
    }
    // The sort must be stable, or the forms of a group would lose the menu's order.
    std::ranges::stable_sort(choices, {}, &MenuChoice::group);
    return choices;
}

} // namespace backoffice
