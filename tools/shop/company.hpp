#pragma once
#include "pos/till/permission.hpp"
#include "schema/company.hpp"
#include "schema/preferences.hpp"
#include "schema/users.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

inline constexpr const char* companyRut = "219990010019"; ///< made up, with a valid check digit
inline constexpr int mainBranch = 1;

struct UserBuilder : Builder<UserBuilder> {
    using Builder::Builder;

    UserBuilder& password(const QString& clear);
    UserBuilder& right(int menu, int option);
    UserBuilder& withoutRight(int menu, int option);
    UserBuilder& worksAs(TillMode mode) { return right(tillModesMenu, static_cast<int>(mode)); }
    UserBuilder& grants(pos::Permission permission) { return right(permissionsMenu, static_cast<int>(permission)); }
    UserBuilder& grantsEverything();
    UserBuilder& authorisesHimself() { return right(permissionsMenu, pos::selfAuthorisationRight); }
};

struct WorkstationBuilder : Builder<WorkstationBuilder> {
    using Builder::Builder;

    WorkstationBuilder& branch(int code) { return set(LOGIN.SucuCod, code); }
    WorkstationBuilder& boundTo(int user) { return set(LOGIN.WkstUsua, user); }
};

struct MenuBuilder : Builder<MenuBuilder> {
    using Builder::Builder;

    /// Each of these two adds an option below the last one.
    MenuBuilder& option(const QString& name, const QString& module);
    MenuBuilder& submenu(const QString& name, int menu);
    /// Gives a user the options added so far.
    MenuBuilder& openTo(int user);
};

/// The company, its branches, workstations, users and menus.
struct Company : virtual Area {
    RowBuilder company() const { return put(EMPRES, {{EMPRES.Cod_empres, ownRow}}); }
    RowBuilder salesPreferences() const { return put(PREFVE, {{PREFVE.PrefCod, ownRow}}); }

    /// A new branch has no document types: see `Numbering::authorise`.
    RowBuilder branch(int code, const QString& name = {}) const;

    /// A new workstation is free and belongs to the main branch. Without a name it is the context's own.
    WorkstationBuilder workstation(const QString& name = {}) const;

    /// A new user has no rights, an empty password and an account for quick sales.
    UserBuilder user(int code, const QString& name = {}) const;

    MenuBuilder menu(int code, const QString& name = {}) const;

    void setting(const QString& key, const QString& value) const { context().settings.setLocals(key, value); }
};

} // namespace seed
