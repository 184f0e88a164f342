/*
 * Works out the current user, branch and company by querying LOGIN, USUARI, SUCU and EMPRES, and
 * keeps nothing between calls. loginMode() picks the route: by workstation both codes come from
 * one LOGIN row, by logon name they come from USUARI rows found by name. A row that is not found
 * reads as blank, so an unknown user or branch ends as code 0 with no error raised. The overloads
 * that take a row spare a second read to a caller that already holds it.
 */
#include "shop/company/identity.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/system/program.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"

namespace company {
namespace {

db::Row workstationRow(Context& context) {
    return context.db.findOrBlank(LOGIN, context.workstation);
}

/// Of the users who carry a name in a column, the one with the highest code. Nobody carries a blank name.
db::Row userWith(Context& context, const db::Text& column, const QString& name) {
    // Without this test a blank name would match the users whose column is blank, and the highest
    // of them would pass for the current one.
    if (name.isEmpty())
        return db::Row(USUARI);
    // The name is cut to the column's width because a longer one could not equal anything stored
    // there. If users 3 and 8 both carry it, 8 is taken.
    return context.db.from(USUARI)
        .where(db::sameName(column, text::cut(name, column.width())))
        .orderBy(db::descending(USUARI.UsuaCod))
        .first()
        .value_or(db::Row(USUARI));
}

db::Row loggedOnUser(Context& context) {
    return userWith(context, USUARI.UsuaWNom, os::logonName());
}

/// This workstation's row where the login goes by workstation; by logon name nothing of it counts, and it is not read.
db::Row rowOfLogin(Context& context) {
    return loginMode(context) == LoginMode::Workstation ? workstationRow(context) : db::Row(LOGIN);
}

} // namespace

LoginMode loginMode(const Context& context) {
    return context.settings.number("ploginw").isZero() ? LoginMode::Workstation : LoginMode::LogonName;
}

Identity currentIdentity(Context& context) {
    Identity identity;
    if (loginMode(context) == LoginMode::Workstation) {
        const db::Row workstation = workstationRow(context);
        identity.user = workstation[LOGIN.WkstUsua];
        identity.workstation = context.workstation;
        identity.branch = workstation[LOGIN.SucuCod];
    } else {
        const db::Row user = loggedOnUser(context);
        identity.user = user[USUARI.UsuaCod];
        identity.workstation = text::cut(user[USUARI.UsuaWkSt], LOGIN.LogiWkSt.width());
        identity.branch = user[USUARI.UsuaDefSuc];
    }
    identity.userName = userName(context, identity.user);
    identity.branchName = branchName(context, identity.branch);
    identity.title = tillTitle(context);
    return identity;
}

int currentUserCode(Context& context) {
    return currentUserCode(context, rowOfLogin(context));
}

int currentUserCode(Context& context, const db::Row& workstation) {
    // By logon name the row given is ignored, which is why rowOfLogin() may pass a blank one.
    if (loginMode(context) == LoginMode::Workstation)
        return workstation[LOGIN.WkstUsua];
    return loggedOnUser(context)[USUARI.UsuaCod];
}

User activeUser(Context& context) {
    const int code = currentUserCode(context);
    return {code, userName(context, code)};
}

int currentBranch(Context& context) {
    return currentBranch(context, rowOfLogin(context));
}

int currentBranch(Context& context, const db::Row& workstation) {
    if (loginMode(context) == LoginMode::Workstation)
        return workstation[LOGIN.SucuCod];
    // Here the user is sought by workstation, not by logon name as in currentUserCode(), so the
    // branch may belong to another user's row.
    return userWith(context, USUARI.UsuaWkSt, context.workstation)[USUARI.UsuaDefSuc];
}

QString companyName(Context& context) {
    return context.db.from(EMPRES).key(ownRow).value(EMPRES.Des_empres);
}

QString tillTitle(Context& context) {
    return context.db.from(EMPRES).orderByKey().value(EMPRES.Des_empres);
}

int boundUser(Context& context) {
    // Reads LOGIN without asking loginMode(), so mayTakeAction() judges by the workstation even
    // where the login goes by name.
    return workstationRow(context)[LOGIN.WkstUsua];
}

QString userName(Context& context, int user) {
    return context.db.from(USUARI).key(user).value(USUARI.UsuaNom);
}

QString branchName(Context& context, int branch) {
    return context.db.from(SUCU).key(branch).value(SUCU.SucuNom);
}

} // namespace company
