#include "daemon/dispatcher/daemon.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/system/program.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

#include <iostream>

namespace noctar {
namespace {

using namespace std::chrono_literals;

const QString title = "Demonio";
constexpr int nobody = 0;
constexpr int firstBranch = 1;

/// True when the workstation was known.
bool bindWorkstation(Context& context, int user) {
    return context.db.from(LOGIN).key(context.workstation).update({{LOGIN.WkstUsua, user}}) > 0;
}

/// True when the person logged on to the system was known. If not, `user` takes that person's name.
bool bindLogonName(Context& context, int user) {
    const QString logon = os::logonName();
    if (context.db.from(USUARI).where(USUARI.UsuaWNom == logon).update({{USUARI.UsuaWkSt, context.workstation}}) > 0)
        return true;
    context.db.from(USUARI).key(user).update(
        {{USUARI.UsuaWNom, logon}, {USUARI.UsuaWkSt, context.workstation}, {USUARI.UsuaDefSuc, firstBranch}});
    return false;
}

/// Binds the daemon's user unless a daemon is running, or left it bound elsewhere. The reservation is what keeps two
/// that start together from both finding nobody there, and what tells that none runs: a daemon of this workstation
/// that was killed, or ended on an error, left the user bound here, and the next one takes its place. The server may
/// take a moment to notice that its connection, and with it the reservation, is gone.
std::optional<db::Reservation> takeOffice(Context& context) {
    constexpr int looksForALeftover = 10;
    std::optional<db::Reservation> office = context.db.reserve("Noctar");
    if (!office)
        context.clock.sleep(1s); // lets a holder that has just started say where it is
    std::optional<db::Row> holder = context.db.from(LOGIN).where(LOGIN.WkstUsua == daemonUser).first();
    const auto isOwn = [&context](const db::Row& row) {
        return text::withoutTrailingBlanks(row[LOGIN.LogiWkSt]) == text::withoutTrailingBlanks(context.workstation);
    };
    for (int look = 1; !office && holder && isOwn(*holder) && look < looksForALeftover; ++look) {
        context.clock.sleep(1s);
        office = context.db.reserve("Noctar");
    }
    if (office && (!holder || isOwn(*holder))) {
        recordWorkstationUser(context, daemonUser);
        return office;
    }
    office.reset();
    Message refusal{"El demonio ha sido detectado en Puesto " + (holder ? (*holder)[LOGIN.LogiWkSt] : QString()), title,
                    Message::Tone::Error};
    // Started by a service manager, it tries again later; nobody need be there to close the box, and its journal is
    // where a technician looks for why it ended.
    refusal.closesAfter = Message::unattended;
    std::cerr << title.toStdString() << ": " << refusal.text.toStdString() << std::endl;
    context.person.show(refusal);
    return std::nullopt;
}

/// A stray key may have asked it, and nobody be there to answer: unanswered, the posting goes on.
bool operatorResumes(Context& context) {
    Message question{"Este Programa no debe ser Detenido\nContinuar ?", title, Message::Tone::Warning,
                     Message::Buttons::YesNo};
    question.closesAfter = Message::unattended;
    question.unansweredReply = 0;
    return context.person.show(question) == Answer::Yes;
}

} // namespace

bool runDaemon(Context& context, Console& console, const RunMode& mode) {
    context.person.showStatus("El Demonio es Convocado...");
    const std::optional<db::Reservation> office = takeOffice(context);
    if (!office)
        return false;
    console.bound();
    do {
        runPostingLoop(context, console, mode);
    } while (!mode.onePass && !console.terminating() && operatorResumes(context));

    context.person.showStatus("El Demonio es Expulsado...");
    console.waitForKey(3s);
    recordWorkstationUser(context, nobody);
    return true;
}

void recordWorkstationUser(Context& context, int user) {
    db::Transaction transaction(context.db);
    const bool known = company::loginMode(context) == company::LoginMode::Workstation ? bindWorkstation(context, user)
                                                                                      : bindLogonName(context, user);
    if (!known && user != nobody && !text::isBlank(context.workstation)) {
        context.db.insert(LOGIN, {{LOGIN.LogiWkSt, context.workstation},
                                  {LOGIN.WkStDesc, "DETECTADA POR Kav"},
                                  {LOGIN.WkstUsua, user},
                                  {LOGIN.SucuCod, firstBranch}});
    }
    transaction.commit();
}

} // namespace noctar
