/*
 * Keeps the LOGIN table, which ties each workstation to a branch and to the user working at it.
 * workstationBranch() registers a workstation the first time it is seen, and bindUser() and
 * freeWorkstation() write the user on that row, with 0 for nobody.
 */
#include "pos/session/workstation.hpp"

#include "ground/db/database.hpp"
#include "schema/company.hpp"

namespace pos {
namespace {

const char* const boxTitle = "Abrir sesión";

bool agreesToTakeOver(Context& context) {
    const Message question{
        .text = "Hay un usuario registrado en este puesto. Cerciórese que no haya otro KAVPOS corriendo en esta "
                "máquina. Para seguir adelante y quedar registrado como el usuario del puesto presione Aceptar.",
        .title = boxTitle,
        .tone = Message::Tone::Warning,
        .buttons = Message::Buttons::OkCancel,
        .preselected = 1,
    };
    return context.person.show(question) == Answer::Ok;
}

bool bind(Context& context, int user) {
    // False when no row was updated, as for a workstation that LOGIN does not hold.
    return context.db.from(LOGIN).key(context.workstation).update({{LOGIN.WkstUsua, user}}) > 0;
}

} // namespace

int workstationBranch(Context& context, const std::function<std::optional<int>()>& chooseBranch) {
    // Leaves before any lookup, so no row is ever registered under a blank name.
    if (context.workstation.isEmpty())
        return 0;
    if (const std::optional<db::Row> known = context.db.find(LOGIN, context.workstation))
        return (*known)[LOGIN.SucuCod];
    const std::optional<int> branch = chooseBranch();
    // Nothing has been stored yet, so the next call asks for the branch again.
    if (!branch)
        return 0;
    context.db.insert(
        LOGIN,
        {{LOGIN.LogiWkSt, context.workstation}, {LOGIN.WkStDesc, "DETECTADA POR KAV"}, {LOGIN.SucuCod, *branch}});
    // Read back, because another till may have registered the same name meanwhile.
    return context.db.findOrBlank(LOGIN, context.workstation)[LOGIN.SucuCod];
}

bool bindUser(Context& context, int user) {
    // Only other workstations count: a user still registered at this one is not turned away here.
    const std::optional<db::Row> elsewhere = context.db.from(LOGIN)
                                                 .where(LOGIN.WkstUsua == user && LOGIN.LogiWkSt != context.workstation)
                                                 .orderByKey()
                                                 .first();
    if (elsewhere) {
        context.person.tell(
            "El usuario se encuentra registrado en el puesto " + (*elsewhere)[LOGIN.LogiWkSt].trimmed() +
                ".Nota: si el usuario no se encuentra trabajando en ese puesto deberá entrar al sistema "
                "desde esa máquina y luego salir para volver a intentarlo aquí.",
            boxTitle);
        return false;
    }
    // Any registered user brings up the question, even the one now logging in, as when the till
    // stopped without a logout. A missing row reads as user 0, passes without a question and then
    // fails in bind().
    if (context.db.findOrBlank(LOGIN, context.workstation)[LOGIN.WkstUsua] != 0 && !agreesToTakeOver(context))
        return false;
    const bool bound = bind(context, user);
    if (!bound)
        context.person.warn(unknownWorkstation, boxTitle);
    return bound;
}

void freeWorkstation(Context& context) {
    // The result is ignored: without a row there is nothing to free.
    bind(context, 0);
}

} // namespace pos
