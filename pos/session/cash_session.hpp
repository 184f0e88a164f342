#pragma once
#include "pos/till/till.hpp"
#include "schema/session_key.hpp"

namespace pos {

struct LastSession {
    QString key; ///< blank when there is none
    bool open = false;
};

/// Of a user's sessions of a day and of the day before, the first that is open, or else the latest.
LastSession lastSessionOf(Context& context, QDate day, int user);

/// The key of the session that follows `last`, which may be blank. Blank when the day's ten are used up.
QString nextSessionKey(const QString& last, int user, QDate today);

/// Stores a session that opens now. False when its key is taken.
bool storeNewSession(Context& context, const QString& session, int branch, int user);

/// Stores the opening float.
void storeOpeningFloat(Context& context, const QString& session, Decimal amount);

struct SessionOpening {
    QString key{}; ///< the session to work in; blank when the user may not work now, and has been told why
    bool isNew = false;
    QString toClose{}; ///< yesterday's session, which the cashier must close before logging in again
};

/// Continues or opens the session of the user who has just logged in at a till.
SessionOpening openSession(Till& till);

} // namespace pos
