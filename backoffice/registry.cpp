#include "backoffice/registry.hpp"

#include "backoffice/export/export_panel.hpp"
#include "shared/company/identity.hpp"
#include "shared/ui/desk.hpp"

#include <array>

namespace backoffice {

#include "declared_modules.inc"

Modules modules() {
    Modules all;
    for (const auto add : declaredModules)
        add(all);
    return all;
}

void runModule(Context& context, const QString& module) {
    const company::Identity identity = company::puspusu(context);
    ui::Desk::of(context).setBanner({identity.title, identity.userName, identity.workstation, identity.branchName});
    offerGridExport(context);
    const Modules all = modules();
    Office(context, all).open(module);
}

} // namespace backoffice
