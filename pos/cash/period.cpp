/*
 * Turns days and clock times into periods with a start and an end.
 */
#include "pos/cash/period.hpp"

namespace pos {
namespace {

const QTime latestNightEnd(2, 0);
const QTime lastMinute(23, 59);
const QTime lastSecond(23, 59, 59);

} // namespace

Period wholeDay(QDate day) {
    return {day.startOfDay(), {day, lastSecond}};
}

std::optional<Period> periodEndingOn(QDate day, QTime start, QTime end) {
    // From 18:00 to 01:30 on the 5th starts on the 4th; an overnight end of 02:01 gives no period.
    const bool overnight = start > end;
    if (overnight && end > latestNightEnd)
        return std::nullopt;
    // An end of 23:59 takes in its whole minute, up to 23:59:59.
    return Period{{overnight ? day.addDays(-1) : day, start}, {day, end == lastMinute ? lastSecond : end}};
}

} // namespace pos
