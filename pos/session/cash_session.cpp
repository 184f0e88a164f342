/*
 * Decides which cash session a user works in after logging in. openSession() looks up the user's
 * latest or still open session of today and yesterday, then resumes it, refuses it, or stores a
 * new one under the next free key. A session key carries the date, the user and a one-digit index,
 * and the date read back from it drives most of the choices.
 */
#include "pos/session/cash_session.hpp"

#include "ground/db/database.hpp"
#include "pos/till/wording.hpp"
#include "schema/sales.hpp"

namespace pos {
namespace {

constexpr int lastIndex = 9;

/// Until this hour a cashier's night shift goes on in yesterday's session.
constexpr int endOfNightShift = 6;

SessionOpening refuse(Till& till, const QString& reason) {
    showUnderTitle(till, "Apertura de sesión", reason);
    return {};
}

SessionOpening resume(Till& till, const QString& session) {
    // The date and branch checks below concern cashiers only; other modes go on with the open
    // session as it is.
    if (till.mode != TillMode::Cashier)
        return {session};
    const QDateTime now = till.clock.now();
    // Yesterday's session is resumed at 05:59 and refused from 06:00 on.
    if (sessionDate(session) < now.date() && now.time().hour() >= endOfNightShift) {
        refuse(till, "Ha quedado una sesión abierta del día de ayer, luego de cerrarla vuelva a intentarlo.");
        // The blank result of refuse() is dropped here, because the caller also needs the key of
        // the session to close.
        return {.toClose = session};
    }
    if (till.db.findOrBlank(KSESION, session)[KSESION.SucuCod] != till.branch)
        return refuse(till, "Ha quedado una sesión abierta de otra sucursal, luego de cerrarla vuelva a intentarlo.");
    return {session};
}

} // namespace

LastSession lastSessionOf(Context& context, QDate day, int user) {
    LastSession last;
    // The bounds run from index 0 of yesterday to index 9 of today. Ascending key order makes the
    // last row read the latest session.
    for (const db::Row& session : context.db.from(KSESION)
                                      .where(KSESION.UsuaCod == user)
                                      .where(KSESION.ksescod >= sessionKey(day.addDays(-1), user, 0))
                                      .where(KSESION.ksescod <= sessionKey(day, user, lastIndex))
                                      .orderByKey()
                                      .all()) {
        last = {session[KSESION.ksescod], session[KSESION.ksesfin].isNull()};
        // Stopping here lets an open session of yesterday win over any of today.
        if (last.open)
            break;
    }
    return last;
}

QString nextSessionKey(const QString& last, int user, QDate today) {
    if (sessionDate(last) < today)
        return sessionKey(today, user, 0);
    // The index is the key's last digit: after 3 comes 4, and after 9 comes 10, which is past the
    // limit and gives a blank key.
    const int index = last.back().digitValue() + 1;
    return index > lastIndex ? QString() : sessionKey(sessionDate(last), user, index);
}

bool storeNewSession(Context& context, const QString& session, int branch, int user) {
    return context.db.insert(KSESION, {{KSESION.ksescod, session},
                                       {KSESION.ksesini, context.clock.now()},
                                       {KSESION.UsuaCod, user},
                                       {KSESION.SucuCod, branch}});
}

void storeOpeningFloat(Context& context, const QString& session, Decimal amount) {
    context.db.from(KSESION).key(session).update({{KSESION.ksesmntini, amount}});
}

SessionOpening openSession(Till& till) {
    const QDate today = till.clock.today();
    const LastSession last = lastSessionOf(till, today, till.user);
    const bool ofToday = sessionDate(last.key) == today;

    // Vendors hold no cash, so nobody closes their sessions: each day simply starts another.
    const bool startsEachDay = till.mode == TillMode::Vendor || till.mode == TillMode::MedicalService;
    if (last.open && (ofToday || !startsEachDay))
        return resume(till, last.key);
    // Reached with today's session already closed: under the central cash policy a supervisor goes
    // on in it and no other is stored.
    if (till.mode == TillMode::Supervisor && till.options.cashPolicy() == CashPolicy::Central && ofToday)
        return {last.key};

    const QString next = nextSessionKey(last.key, till.user, today);
    if (next.isEmpty())
        return refuse(till, "No puede tener más sesiones por el día de hoy con ese usuario.");
    // When the key is already taken nothing is inserted, and the session is returned with isNew
    // false.
    return {next, storeNewSession(till, next, till.branch, till.user)};
}

} // namespace pos
