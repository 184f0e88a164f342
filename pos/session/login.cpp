/*
 * Logs a user in and out of a till. signIn() goes through workstation, credentials, mode and
 * binding in turn, and stops at the first refusal.
 */
#include "pos/session/login.hpp"

#include "pos/session/workstation.hpp"
#include "shop/company/rights.hpp"

namespace pos {
namespace {

bool refuse(Till& till, const QString& reason) {
    till.person.warn(reason);
    return false;
}

} // namespace

bool signIn(Till& till, const QString& name, const QString& password, TillMode mode) {
    if (till.workstation.isEmpty())
        return refuse(till, unknownWorkstation);
    const company::Credentials credentials = company::checkLogin(till, name, password);
    if (!credentials.valid())
        return refuse(till, credentials.refusal());

    if (mode == TillMode::None) {
        // The cast needs the menu's option numbers to match the values of TillMode.
        mode = static_cast<TillMode>(company::lowestOption(till, credentials.user, tillModesMenu));
        if (mode == TillMode::None)
            return refuse(till, "No tiene permiso para trabajar en el puesto de ventas");
    } else if (!company::holdsOption(till, credentials.user, tillModesMenu, static_cast<int>(mode))) {
        return refuse(till, "No tiene permiso para trabajar en el modo indicado");
    }

    // Runs before the binding, so the preferences stay copied even if that is refused.
    copySalesPreferences(till);
    if (!bindUser(till, credentials.user))
        return false;
    // User and mode are set only once the binding holds; a failed login leaves them as they were.
    till.user = credentials.user;
    till.mode = mode;
    return true;
}

void signOut(Till& till) {
    // The workstation's name is kept, since the next signIn() needs it.
    freeWorkstation(till);
    till.user = 0;
    till.mode = TillMode::None;
    till.session.clear();
}

} // namespace pos
