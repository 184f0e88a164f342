/*
 * Writes audit rows whose key is a date and a time in milliseconds, so every row needs a time of
 * its own. `lastWritten_` keeps this trail from reusing its own times, and write() steps past
 * times taken by others. After hold(), rows gather in memory until store() inserts them together;
 * forgetSince() can drop the latest of them before that.
 */
#include "shared/company/audit_trail.hpp"

#include "schema/users.hpp"
#include "shared/company/identity.hpp"
#include "shared/db/database.hpp"

namespace company {
namespace {

constexpr QStringView timeFormat = u"HH:mm:ss:zzz";

/// Another writer may hold the millisecond, and fill several in a row: step past the whole run.
QTime nextFreeTime(Context& context, QDate day, QTime taken) {
    // The fixed-width format makes text order equal time order. With 10:00:00:500 taken and
    // 10:00:00:900 the latest within the next second, the result is 10:00:00:901.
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
    // Also covers a clock that was set back within the day: after a row at 10:00:00:005, a stamp
    // of 10:00:00:003 becomes 10:00:00:006.
    if (lastWritten_.date() == stamp.date() && stamp.time() <= lastWritten_.time())
        stamp.setTime(lastWritten_.time().addMSecs(1));
    if (user == currentUser) {
        if (!currentUser_)
            currentUser_ = currentUserCode(context_);
        user = *currentUser_;
    }
    db::Row row(AUDITO, {{AUDITO.AudiFecha, stamp.date()},
                         {AUDITO.AudiHora, stamp.time().toString(timeFormat)},
                         {AUDITO.UsuaCod, user},
                         {AUDITO.LogiWkSt, context_.workstation},
                         {AUDITO.AudiTexto, text}});
    if (holding_) {
        held_.push_back(std::move(row));
        // write() is not reached here, so the time has to be remembered now or the next held row
        // could take the same key.
        lastWritten_ = stamp;
        return;
    }
    write(row);
}

void AuditTrail::write(db::Row& row) {
    const QDate day = row[AUDITO.AudiFecha];
    QTime time = QTime::fromString(row[AUDITO.AudiHora], timeFormat);
    while (!context_.db.insert(row.set(AUDITO.AudiHora, time.toString(timeFormat))))
        time = nextFreeTime(context_, day, time);
    // Held rows are written late with older times, which must not move `lastWritten_` back.
    if (QDateTime(day, time) > lastWritten_)
        lastWritten_ = {day, time};
}

void AuditTrail::hold() {
    holding_ = true;
}

void AuditTrail::forgetSince(std::size_t count) {
    // Keeps the first `count` held rows; a count at or beyond the size changes nothing.
    if (count < held_.size())
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(count), held_.end());
}

void AuditTrail::store() {
    // Empties `held_` first, so that a later call does not store the same rows again.
    std::vector<db::Row> rows = std::exchange(held_, {});
    if (rows.empty() || std::cmp_equal(context_.db.insert(rows), rows.size()))
        return;
    // A millisecond was taken: what is not there as it was written goes in alone, under the next free one.
    for (db::Row& row : rows) {
        const std::optional<db::Row> stored = context_.db.find(AUDITO, row[AUDITO.AudiFecha], row[AUDITO.AudiHora]);
        // A stored row with the same workstation, text and user counts as this one already
        // written; otherwise the key belongs to another event.
        if (!stored || (*stored)[AUDITO.LogiWkSt] != row[AUDITO.LogiWkSt] ||
            (*stored)[AUDITO.AudiTexto] != row[AUDITO.AudiTexto] || (*stored)[AUDITO.UsuaCod] != row[AUDITO.UsuaCod])
            write(row);
    }
}

void paudit(Context& context, int user, const QString& text) {
    AuditTrail(context).paudit(user, text);
}

} // namespace company
