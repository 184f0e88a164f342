#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// Dates as the shops write them. The empty date is a null QDate or QDateTime: it sorts before every other date,
/// shows as no text, and is stored as 1 January 1753.
namespace dates {

/// Whether the databases can hold a date: from 1 January 1753 to 31 December 9999.
bool isStorable(QDate date);

/// The year that two digits stand for: 1940 to 2039.
int fullYear(int twoDigits);

QString format(QDate date);                  ///< 15/03/24
QString formatLong(QDate date);              ///< 15/03/2024
QString format(const QDateTime& moment);     ///< 15/03/24 14:05:09
QString formatLong(const QDateTime& moment); ///< 15/03/2024 14:05:09

/// Reads day/month/year, with "/", "-" or "." between, or ddmmyy and ddmmyyyy run together.
/// A text with no digits is the empty date; one that names no day of the calendar gives nothing.
std::optional<QDate> parse(QStringView text);
/// A date as for parse(), optionally followed by hh:mm or hh:mm:ss.
std::optional<QDateTime> parseDateTime(QStringView text);

/// The day of the week as stored rows count it: 1 is Sunday.
int weekday(QDate date);
QDate firstOfMonth(QDate date);
QDate lastOfMonth(QDate date);

/// 2024-03-15.
QString isoDate(QDate date);
/// 20240315.
QString compactDate(QDate date);
/// 240315140509.
QString compactMoment(const QDateTime& moment);
/// The desktop's short date, then hours and minutes.
QString desktopMoment(const QDateTime& moment);
/// 2024-03-15T14:05:09-03:00, with the offset in force at that moment.
QString isoMoment(const QDateTime& moment);

struct Span {
    int years = 0;
    int months = 0;
    int days = 0;

    bool operator==(const Span&) const = default;
};

/// The whole years, months and days from one date to another. Empty when `start` is the later one.
std::optional<Span> spanBetween(QDate start, QDate end);

} // namespace dates
