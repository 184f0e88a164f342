/*
 * Keys each cash session by day, user and index, and derives its end from its stored start.
 */
#include "tools/shop/sessions.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "tools/shop/company.hpp"

namespace seed {

SessionBuilder& SessionBuilder::closed() {
    constexpr qint64 shiftSeconds = qint64{8} * 60 * 60;
    // Counts from the stored opening, not the clock: opened at 20:00, it ends at 04:00 the next
    // day.
    return set(KSESION.ksesfin, row()[KSESION.ksesini].addSecs(shiftSeconds));
}

SessionBuilder Sessions::session(int user, QDate day, int index) const {
    const QDateTime start(day.isNull() ? today() : day, context().clock.now().time());
    // User 7 with index 0 ends the key in 0070; a second session that day needs another index.
    const QString key = dates::compactDate(start.date()) + text::zeroPadded(user, 3) + QString::number(index);
    return {context(), obtain(db(), KSESION,
                              {{KSESION.ksescod, key},
                               {KSESION.ksesini, start},
                               {KSESION.UsuaCod, user},
                               {KSESION.SucuCod, mainBranch}})};
}

} // namespace seed
