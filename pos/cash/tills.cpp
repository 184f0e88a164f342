/*
 * Answers, from the login table, who is at a branch's workstations and which open session the user
 * at one of them has. Both queries only read, and both take a user number of 0 as nobody logged
 * in.
 */
#include "pos/cash/tills.hpp"

#include "ground/db/database.hpp"
#include "pos/session/cash_session.hpp"
#include "schema/company.hpp"

namespace pos {

std::vector<MannedTill> mannedTills(Context& context, int branch) {
    // The join gives a row for each matching right, and the grouping folds them into one per
    // workstation and user: three rights make one till, with the lowest option as its mode. A user
    // with no right in the range does not appear.
    const auto firstMode = db::min(RIGHTS.MenuOpt);
    std::vector<MannedTill> tills;
    for (const db::Row& row : context.db.from(LOGIN)
                                  .join(USUARI, USUARI.UsuaCod == LOGIN.WkstUsua)
                                  .join(RIGHTS, RIGHTS.UsuaCod == LOGIN.WkstUsua)
                                  .where(LOGIN.SucuCod == branch && LOGIN.WkstUsua > 0)
                                  .where(RIGHTS.MenuCod == tillModesMenu)
                                  .where(db::between(RIGHTS.MenuOpt, static_cast<int>(TillMode::Supervisor),
                                                     static_cast<int>(TillMode::Containers)))
                                  .select(LOGIN.LogiWkSt, USUARI.UsuaNom, firstMode)
                                  .groupBy(LOGIN.LogiWkSt, USUARI.UsuaNom)
                                  .orderBy(LOGIN.LogiWkSt)
                                  .all())
        tills.push_back({row[LOGIN.LogiWkSt], row[USUARI.UsuaNom], static_cast<TillMode>(row[firstMode])});
    return tills;
}

QString earliestOpenSession(Context& context, const QString& workstation) {
    const int user = context.db.from(LOGIN).key(workstation).value(LOGIN.WkstUsua);
    if (user == 0)
        return {};
    const LastSession last = lastSessionOf(context, context.clock.today(), user);
    // A last session that has ended counts as none, so its key is not returned.
    return last.open ? last.key : QString();
}

} // namespace pos
