/*
 * Writes branches, workstations, users and menus, and the rights that tie users to menu options. A
 * right is one RIGHTS row of menu, option and user; till modes and permissions are rows of the
 * same kind under menus of their own, so they all go through right(). Menus number their options
 * from what the database holds, and openTo() reads those numbers back.
 */
#include "tools/shop/company.hpp"

#include "ground/core/scramble.hpp"
#include "tools/shop/shop.hpp"

namespace seed {

UserBuilder& UserBuilder::password(const QString& clear) {
    return set(USUARI.UsuaPwd, scrambledPassword(context().settings, clear));
}

// The result of the insert is ignored: a right given twice stays a single row.
UserBuilder& UserBuilder::right(int menu, int option) {
    db().insert(RIGHTS, {{RIGHTS.MenuCod, menu}, {RIGHTS.MenuOpt, option}, {RIGHTS.UsuaCod, row()[USUARI.UsuaCod]}});
    return *this;
}

UserBuilder& UserBuilder::withoutRight(int menu, int option) {
    db().from(RIGHTS).key(menu, option, row()[USUARI.UsuaCod]).remove();
    return *this;
}

// Stops short of selfAuthorisationRight, which authorisesHimself() gives apart, and skips the
// numbers that have no text.
UserBuilder& UserBuilder::grantsEverything() {
    for (int number = 1; number < pos::selfAuthorisationRight; ++number) {
        if (const pos::Permission permission{number}; !pos::permissionText(permission).isEmpty())
            grants(permission);
    }
    return *this;
}

MenuBuilder& MenuBuilder::option(const QString& name, const QString& module) {
    const int menu = row()[KAVMEN.MenuCod];
    // Read from the table each time: after options 1 to 3 the new one is 4.
    const int last = db().from(OPCION).key(menu).value(db::max(OPCION.MenuOpt));
    db().insert(
        OPCION,
        {{OPCION.MenuCod, menu}, {OPCION.MenuOpt, last + 1}, {OPCION.MenuOptNom, name}, {OPCION.MenuOptPrg, module}});
    return *this;
}

// A submenu is an option whose module is "m" and the menu's number, such as "m12" for menu 12.
MenuBuilder& MenuBuilder::submenu(const QString& name, int menu) {
    return option(name, 'm' + QString::number(menu));
}

MenuBuilder& MenuBuilder::openTo(int user) {
    const int menu = row()[KAVMEN.MenuCod];
    // Makes the user if need be.
    UserBuilder holder = Shop(context()).user(user);
    for (const int option : db().from(OPCION).key(menu).values(OPCION.MenuOpt))
        holder.right(menu, option);
    return *this;
}

RowBuilder Company::branch(int code, const QString& name) const {
    return {context(), obtain(db(), SUCU, {{SUCU.SucuCod, code}, {SUCU.SucuNom, name}, {SUCU.SucuCDGI, code}})};
}

WorkstationBuilder Company::workstation(const QString& name) const {
    return {context(),
            obtain(db(), LOGIN,
                   {{LOGIN.LogiWkSt, name.isEmpty() ? context().workstation : name}, {LOGIN.SucuCod, mainBranch}})};
}

UserBuilder Company::user(int code, const QString& name) const {
    // Each user's account is found by adding his code to quickSaleAccounts, so user 4 has
    // quickSaleAccounts + 4.
    Shop(context()).publicAccount(quickSaleAccounts + code);
    return {context(),
            obtain(db(), USUARI, {{USUARI.UsuaCod, code}, {USUARI.UsuaNom, name}, {USUARI.UsuaDefSuc, mainBranch}})};
}

MenuBuilder Company::menu(int code, const QString& name) const {
    return {context(), obtain(db(), KAVMEN, {{KAVMEN.MenuCod, code}, {KAVMEN.MenuNom, name}})};
}

} // namespace seed
