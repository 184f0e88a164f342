/*
 * Checks logins against USUARI and menu options against RIGHTS, with a query for each question and
 * nothing remembered. checkLogin() yields a user code, which holdsOption() and lowestOption()
 * take, while mayTakeAction() goes by the user bound to the workstation.
 */
#include "shop/company/rights.hpp"

#include "ground/core/scramble.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

namespace company {

QString Credentials::refusal() const {
    switch (status) {
    case Status::UnknownUser: return "Usuario desconocido";
    case Status::WrongPassword: return "Clave incorrecta";
    case Status::Valid: break;
    }
    return {};
}

Credentials checkLogin(Context& context, const QString& name, const QString& password) {
    const std::vector<db::Row> namesakes =
        context.db.from(USUARI).where(db::sameName(USUARI.UsuaNom, name)).orderByKey().all();
    // The stored password fills its column's width, so the typed one is brought to that width
    // before the two are compared whole.
    const QString typed = text::leftAligned(password, USUARI.UsuaPwd.width());
    for (const db::Row& user : namesakes) {
        if (scrambledPassword(context.settings, user[USUARI.UsuaPwd]) == typed)
            return {Credentials::Status::Valid, user[USUARI.UsuaCod]};
    }
    // The user code stays 0 here, even when the name was found.
    return {namesakes.empty() ? Credentials::Status::UnknownUser : Credentials::Status::WrongPassword};
}

bool holdsOption(Context& context, int user, int menu, int option) {
    return context.db.from(RIGHTS).key(menu, option, user).exists();
}

int lowestOption(Context& context, int user, int menu) {
    const int lowest =
        context.db.from(RIGHTS).where(RIGHTS.UsuaCod == user && RIGHTS.MenuCod == menu).value(db::min(RIGHTS.MenuOpt));
    // A user holding 7 and 9 gets 6; one holding 6 and 7 gets 6 as well.
    const bool isAlias = TillMode{lowest} == TillMode::MedicalServiceAlias;
    return isAlias ? static_cast<int>(TillMode::MedicalService) : lowest;
}

bool mayTakeAction(Context& context, int menu, int option) {
    // OPCION is queried only when the user lacks the right.
    return holdsOption(context, boundUser(context), menu, option) ||
           !context.db.from(OPCION).key(menu, option).exists();
}

} // namespace company
