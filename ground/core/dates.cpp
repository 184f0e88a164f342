/*
 * Turns dates and moments into text and back, and does the calendar arithmetic around them.
 * Reading keeps two outcomes apart: a blank text succeeds with a null date, while a malformed or
 * impossible one gives no value. parseDateTime() cuts the time off the end and leaves the rest to
 * parse(), so both accept the same dates.
 */
#include "ground/core/dates.hpp"

#include "ground/core/text.hpp"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace dates {

// A null QDate sorts before 1753 and so is refused.
bool isStorable(QDate date) {
    return date >= QDate(1753, 1, 1) && date <= QDate(9999, 12, 31);
}

// 39 gives 2039 and 40 gives 1940.
int fullYear(int twoDigits) {
    constexpr int firstOfWindow = 40;
    return twoDigits + (twoDigits >= firstOfWindow ? 1900 : 2000);
}

QString format(QDate date) {
    return date.toString(u"dd/MM/yy");
}

QString formatLong(QDate date) {
    return date.toString(u"dd/MM/yyyy");
}

QString format(const QDateTime& moment) {
    return moment.toString(u"dd/MM/yy HH:mm:ss");
}

QString formatLong(const QDateTime& moment) {
    return moment.toString("dd/MM/yyyy HH:mm:ss");
}

std::optional<QDate> parse(QStringView text) {
    // Blank input and an unfilled mask such as "  /  /  " end here; letters go on and fail the
    // pattern.
    if (std::ranges::none_of(text, [](QChar c) { return c.isLetterOrNumber(); }))
        return QDate();
    // The branch reset numbers day and month 1 and 2 in either alternative, so the year is always
    // group 3. Run together, day and month need two digits each: 150324 is 15, 03, 24.
    static const QRegularExpression shape(
        R"(^\s*(?|(\d{1,2}) *[/.-] *(\d{1,2}) *[/.-] *|(\d\d)(\d\d))(\d{4}|\d\d)\s*$)");
    const QRegularExpressionMatch match = shape.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(3).toInt();
    const QDate date(match.capturedLength(3) == 2 ? fullYear(year) : year, match.captured(2).toInt(),
                     match.captured(1).toInt());
    // 31/02/24 fits the pattern but is no date.
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDateTime> parseDateTime(QStringView text) {
    static const QRegularExpression timeAtEnd(R"(\s(\d{1,2}):(\d\d)(?::(\d\d))?\s*$)");
    const QRegularExpressionMatch match = timeAtEnd.match(text.toString());
    // With no time at the end the captures are empty and read as 0, which makes midnight; missing
    // seconds become 0 the same way.
    const std::optional<QDate> date = parse(match.hasMatch() ? text.first(match.capturedStart()) : text);
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date || !time.isValid())
        return std::nullopt;
    // An empty date stays empty even when a time follows it.
    return date->isValid() ? QDateTime(*date, time) : QDateTime();
}

// Qt counts Monday as 1 and Sunday as 7; the remainder takes Sunday to 1 and Saturday to 7.
int weekday(QDate date) {
    return date.dayOfWeek() % 7 + 1;
}

QDate firstOfMonth(QDate date) {
    return {date.year(), date.month(), 1};
}

QDate lastOfMonth(QDate date) {
    return {date.year(), date.month(), date.daysInMonth()};
}

QString isoDate(QDate date) {
    return date.toString(u"yyyy-MM-dd");
}

QString compactDate(QDate date) {
    return date.toString(u"yyyyMMdd");
}

QString compactMoment(const QDateTime& moment) {
    return moment.toString(u"yyMMddHHmmss");
}

// Follows the locale of the machine, so the same moment can read differently elsewhere.
QString desktopMoment(const QDateTime& moment) {
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat) + moment.toString(u" HH:mm");
}

QString isoMoment(const QDateTime& moment) {
    // The sign comes from the whole offset and the parts from its absolute value: -210 minutes is
    // written -03:30.
    const int minutes = moment.offsetFromUtc() / 60;
    return moment.toString(u"yyyy-MM-ddTHH:mm:ss") + (minutes < 0 ? u'-' : u'+') +
           text::zeroPadded(std::abs(minutes) / 60, 2) + u':' + text::zeroPadded(std::abs(minutes) % 60, 2);
}

std::optional<Span> spanBetween(QDate start, QDate end) {
    if (start > end)
        return std::nullopt;
    // A month not yet completed is taken off, so the days left are never negative. From 31/01/24
    // to 01/03/24, 2 months become 1; addMonths() stops at 29/02, and 1 day remains.
    const int months =
        (end.year() - start.year()) * 12 + end.month() - start.month() - (start.day() > end.day() ? 1 : 0);
    return Span{months / 12, months % 12, static_cast<int>(start.addMonths(months).daysTo(end))};
}

} // namespace dates
