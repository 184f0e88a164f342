#pragma once
#include <QDate>
#include <QString>

/// A cash session is one user's spell of work at a till. Its key, `KSESION.ksescod`, is the day on which it was opened
/// as yyyymmdd, the user in three digits and an index digit, so that a user has at most ten a day and they sort in the
/// order in which they were opened. Both programs read it.

/// The key of a user's session of a day.
QString sessionKey(QDate day, int user, int index);

/// The day on which a session was opened; the empty date for a blank key.
QDate sessionDate(const QString& session);

/// The user whose session it is; 0 for a key that names none.
int sessionUser(const QString& session);
