#include "shared/company/audit_trail.hpp"

#include "schema/users.hpp"
#include "shared/company/identity.hpp"
#include "shared/db/database.hpp"

namespace company {
namespace {

constexpr QStringView timeFormat = u"HH:mm:ss:zzz";

/// Another writer may hold the millisecond, and fill several in a row: step past the whole run.
QTime nextFreeTime(Context& context, QDate day, QTime taken) {
    const QString latest =
        context.db.from(AUDITO)
            .key(day)
            .where(db::between(AUDITO.AudiHora, taken.toString(timeFormat), taken.addSecs(1).toString(timeFormat)))
            .value(db::max(AUDITO.AudiHora));
    return std::max(QTime::fromString(latest, timeFormat), taken).addMSecs(1);
}

} // namespace

void AuditTrail::paudit(int user, const QString& text) {
    QDateTime stamp = context_.clock.instant();
    if (lastWritten_.date() == stamp.date() && stamp.time() <= lastWritten_.time())
        stamp.setTime(lastWritten_.time().addMSecs(1));
    if (user == currentUser) {
        if (!currentUser_)
            currentUser_ = currentUserCode(context_);
        user = *currentUser_;
    }
    db::Row row(AUDITO, {{AUDITO.AudiFecha, stamp.date()},
                         {AUDITO.UsuaCod, user},
                         {AUDITO.LogiWkSt, context_.workstation},
                         {AUDITO.AudiTexto, text}});
    QTime time = stamp.time();
    while (!context_.db.insert(row.set(AUDITO.AudiHora, time.toString(timeFormat))))
        time = nextFreeTime(context_, stamp.date(), time);
    lastWritten_ = {stamp.date(), time};
}

void paudit(Context& context, int user, const QString& text) {
    AuditTrail(context).paudit(user, text);
}

} // namespace company
