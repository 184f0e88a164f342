#include "shop/company/audit_trail.hpp"

#include "ground/db/database.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

#include <set>

namespace company {
namespace {

constexpr QStringView timeFormat = u"HH:mm:ss:zzz";
constexpr int millisecondsADay = 24 * 60 * 60 * 1000;

/// Another writer may hold the millisecond, and fill several in a row: step past the whole run.
QTime nextFreeTime(Context& context, QDate day, QTime taken) {
    const QString latest =
        context.db.from(AUDITO)
            .key(day)
            .where(db::between(AUDITO.AudiHora, taken.toString(timeFormat), taken.addSecs(1).toString(timeFormat)))
            .value(db::max(AUDITO.AudiHora));
    return std::max(QTime::fromString(latest, timeFormat), taken).addMSecs(1);
}

/// "14:05:09:042", as timeFormat writes it. Qt's formatter and parser of a format take thousands of instructions a
/// time, and a posting writes a few events a sale and reads the keys around them.
QString timeText(int milliseconds) {
    if (milliseconds < 0 || milliseconds >= millisecondsADay)
        return QTime::fromMSecsSinceStartOfDay(milliseconds).toString(timeFormat);
    QString text(timeFormat.size(), u':');
    const auto put = [&text](qsizetype at, int number, int digits) {
        for (; digits-- > 0; number /= 10)
            text[at + digits] = QChar(u'0' + number % 10);
    };
    put(0, milliseconds / 3'600'000, 2);
    put(3, milliseconds / 60'000 % 60, 2);
    put(6, milliseconds / 1000 % 60, 2);
    put(9, milliseconds % 1000, 3);
    return text;
}

/// The milliseconds of the day that timeText() wrote, and 0 for a text that is no time.
int millisecondsOf(QStringView text) {
    const auto number = [&text](qsizetype at, qsizetype digits) {
        int value = 0;
        for (const QChar c : text.sliced(at, digits)) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    if (text.size() == timeFormat.size() && text[2] == u':' && text[5] == u':' && text[8] == u':') {
        const int hours = number(0, 2);
        const int minutes = number(3, 2);
        const int seconds = number(6, 2);
        const int milliseconds = number(9, 3);
        if (hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60 &&
            milliseconds >= 0)
            return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    }
    return QTime::fromString(text.toString(), timeFormat).msecsSinceStartOfDay();
}

/// The milliseconds of one day that the trail holds already, read a range at a time as they are asked for.
class TakenTimes {
public:
    /// Reads those from `first` to a second past `last` at once: should the events of the range meet taken keys, they
    /// move on past `last`.
    TakenTimes(Context& context, QDate day, int first, int last) : context_(context), day_(day), readTo_(first - 1) {
        readUpTo(last);
    }

    /// Whether `time`, at or after the first, is taken.
    bool contains(int time) {
        if (time > readTo_)
            readUpTo(time);
        return taken_.contains(time);
    }

private:
    void readUpTo(int time) {
        const int last = std::min(time + 1000, millisecondsADay - 1);
        for (const QString& taken : context_.db.from(AUDITO)
                                        .key(day_)
                                        .where(db::between(AUDITO.AudiHora, timeText(readTo_ + 1), timeText(last)))
                                        .values(AUDITO.AudiHora))
            taken_.insert(millisecondsOf(taken));
        readTo_ = last;
    }

    Context& context_;
    QDate day_;
    int readTo_; ///< every time up to this one has been read
    std::set<int> taken_;
};

int timeOf(const db::Row& row) {
    return millisecondsOf(row[AUDITO.AudiHora]);
}

} // namespace

void AuditTrail::recordEvent(int user, const QString& text) {
    QDateTime stamp = context_.clock.instant();
    if (lastWritten_.date() == stamp.date() && stamp.time() <= lastWritten_.time())
        stamp.setTime(lastWritten_.time().addMSecs(1));
    if (user == currentUser) {
        if (!currentUser_)
            currentUser_ = userSource_ ? userSource_() : currentUserCode(context_);
        user = *currentUser_;
    }
    db::Row row(AUDITO, {{AUDITO.AudiFecha, stamp.date()},
                         {AUDITO.AudiHora, timeText(stamp.time().msecsSinceStartOfDay())},
                         {AUDITO.UsuaCod, user},
                         {AUDITO.LogiWkSt, context_.workstation},
                         {AUDITO.AudiTexto, text}});
    if (keeping_) {
        kept_.push_back(std::move(row));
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
    if (QDateTime(day, time) > lastWritten_)
        lastWritten_ = {day, time};
}

void AuditTrail::keepUntilStored() {
    keeping_ = true;
}

void AuditTrail::forgetSince(std::size_t count) {
    if (count < kept_.size())
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(count), kept_.end());
}

void AuditTrail::store() {
    std::vector<db::Row> rows = std::exchange(kept_, {});
    if (rows.empty())
        return;
    giveFreeKeys(rows);
    if (std::cmp_equal(context_.db.insert(rows), rows.size()))
        return;
    // On a server another writer may take a millisecond between the look and the write: what is not there as it was
    // written goes in alone, under the next free one.
    for (db::Row& row : rows) {
        const std::optional<db::Row> stored = context_.db.find(AUDITO, row[AUDITO.AudiFecha], row[AUDITO.AudiHora]);
        if (!stored || (*stored)[AUDITO.LogiWkSt] != row[AUDITO.LogiWkSt] ||
            (*stored)[AUDITO.AudiTexto] != row[AUDITO.AudiTexto] || (*stored)[AUDITO.UsuaCod] != row[AUDITO.UsuaCod])
            write(row);
    }
}

void AuditTrail::giveFreeKeys(std::vector<db::Row>& rows) {
    // The kept events' keys rise, so the keys that others took among them lie in one range a day: one look at it, and
    // each event that meets one takes the next free millisecond. Written one by one, each such event cost a failed
    // insert, a look and an insert of its own.
    for (auto row = rows.begin(); row != rows.end();) {
        const QDate day = (*row)[AUDITO.AudiFecha];
        const auto dayEnd =
            std::find_if(row, rows.end(), [&day](const db::Row& each) { return each[AUDITO.AudiFecha] != day; });
        TakenTimes taken(context_, day, timeOf(*row), timeOf(*std::prev(dayEnd)));
        int time = -1;
        for (; row != dayEnd; ++row) {
            time = std::max(timeOf(*row), time + 1);
            while (time < millisecondsADay && taken.contains(time))
                ++time;
            // Past the day's last millisecond an event keeps its key, and goes in alone if that is taken.
            if (time < millisecondsADay)
                row->set(AUDITO.AudiHora, timeText(time));
        }
        const QDateTime last(day, QTime::fromMSecsSinceStartOfDay(std::min(time, millisecondsADay - 1)));
        lastWritten_ = std::max(lastWritten_, last);
    }
}

void recordEvent(Context& context, int user, const QString& text) {
    AuditTrail(context).recordEvent(user, text);
}

} // namespace company
