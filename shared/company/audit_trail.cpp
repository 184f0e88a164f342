#include "shared/company/audit_trail.hpp"

#include "schema/users.hpp"
#include "shared/company/identity.hpp"
#include "shared/db/database.hpp"

namespace company {
namespace {

constexpr QStringView timeFormat = u"HH:mm:ss:zzz";

/// The millisecond is the key, and a busy writer fills several in a row: step past the whole run.
QTime nextFreeTime(Context& context, QDate day, QTime taken) {
    const QString latest =
        context.db.from(AUDITO)
            .key(day)
            .where(db::between(AUDITO.AudiHora, taken.toString(timeFormat), taken.addSecs(1).toString(timeFormat)))
            .value(db::max(AUDITO.AudiHora));
    return std::max(QTime::fromString(latest, timeFormat), taken).addMSecs(1);
}

} // namespace

void paudit(Context& context, int user, const QString& text) {
    const QDateTime now = context.clock.instant();
    db::Row row(AUDITO, {{AUDITO.AudiFecha, now.date()},
                         {AUDITO.UsuaCod, user == currentUser ? currentUserCode(context) : user},
                         {AUDITO.LogiWkSt, context.workstation},
                         {AUDITO.AudiTexto, text}});
    QTime time = now.time();
    while (!context.db.insert(row.set(AUDITO.AudiHora, time.toString(timeFormat))))
        time = nextFreeTime(context, now.date(), time);
}

} // namespace company
