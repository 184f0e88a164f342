/*
 * Holds the dialogs and the banner that go with starting work at a till. The dialogs return an
 * optional that is empty when the user leaves without confirming, so callers can tell a cancelled
 * dialog from a value. Their confirm handlers decide whether what was typed will do.
 */
#include "pos/session/screens/session_screens.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "schema/company.hpp"
#include "shop/company/identity.hpp"

namespace pos {

std::optional<int> pickBranch(Context& context) {
    ui::List<db::Row> branches;
    // Branches with a negative code are left out of the list.
    branches.source(
        [&](int limit) { return context.db.from(SUCU).where(SUCU.SucuCod >= 0).orderByKey().limit(limit).all(); });
    branches.column("Código", SUCU.SucuCod);
    branches.column("Nombre", SUCU.SucuNom).upperCase().width(SUCU.SucuNom.width());

    ui::Panel panel(context, "Selección de sucursal");
    panel.content(branches);
    panel.hint(ui::Enter, "Selecciona sucursal");
    const std::optional<db::Row> chosen = ui::pick(panel, branches);
    return chosen ? std::optional((*chosen)[SUCU.SucuCod]) : std::nullopt;
}

std::optional<Decimal> askNewFloat(Context& context, TillMode mode) {
    ui::NumberField amount("Monto de inicio ( en moneda nacional)", 9, 2);
    ui::Dialog dialog(context,
                      mode == TillMode::Supervisor ? "Creación de sesión de supervisor" : "Creación de sesión de caja");
    dialog.content(ui::Item(amount).large());
    dialog.hint(ui::Enter, "Confirmar");
    dialog.hint(ui::Esc, "Seguir sin monto");
    dialog.onConfirm([&] {
        // Focus moves before the test, so that after a rejected 0 the user is back in the field.
        dialog.focus(amount);
        return amount.value() > 0;
    });
    // An empty result means that no amount was given; it is never a confirmed 0.
    return dialog.run() ? std::optional(amount.value()) : std::nullopt;
}

std::optional<int> askSupervisorPermission(Till& till, Permission permission) {
    // A local object, so it lasts through the whole dialog and ends when the function returns,
    // whichever way that is.
    const ScannerOn scanner(*till.devices);
    // The name is hidden too: it is typed in front of the cashier.
    ui::PasswordField name("Nombre de Usuario", USUARI.UsuaNom, ui::Letters::Capitals);
    ui::PasswordField password("Clave de Usuario", USUARI.UsuaPwd, ui::Letters::Capitals);
    // Declared outside the handler, which fills it on each attempt; the supervisor's code is read
    // from it after the dialog closes.
    Grant grant;

    ui::Dialog dialog(till, "Permiso de supervisor");
    dialog.takesScans();
    dialog.setHeading("Permiso de supervisor para :");
    dialog.content(ui::Column{
        ui::badge(permissionText(permission)),
        ui::Form{ui::Item(name).stretch(), ui::Item(password).stretch()},
    });
    dialog.hint(ui::Enter, "Autorizar");
    dialog.hint(ui::Esc, "Cancelar");
    dialog.onConfirm([&] {
        grant = grantPermission(till, permission, name.value(), password.value());
        // An empty refusal is what marks success. Otherwise the reason is shown, the cursor
        // returns to the name and the dialog stays open for another try.
        if (grant.refusal.isEmpty())
            return true;
        till.person.warn(grant.refusal, dialog.title());
        dialog.focus(name);
        return false;
    });
    return dialog.run() ? std::optional(grant.supervisor) : std::nullopt;
}

void showIdentity(Till& till) {
    const company::Identity identity = company::currentIdentity(till);
    // With user 0, as signOut() leaves it, the name is blank whatever the identity holds. The
    // banner gets the values of this moment, so a later login or logout needs another call.
    till.desk().setBanner({.company = identity.title,
                           .user = till.user == 0 ? QString() : identity.userName,
                           .workstation = identity.workstation,
                           .branch = identity.branchName});
}

} // namespace pos
