#include "ground/core/periods.hpp"

#include <algorithm>

namespace periods {
namespace {

QDate laterStart(QDate first, QDate second) {
    if (first.isNull() || second.isNull())
        return first.isNull() ? second : first;
    return std::max(first, second);
}

QDate earlierEnd(QDate first, QDate second) {
    if (first.isNull() || second.isNull())
        return first.isNull() ? second : first;
    return std::min(first, second);
}

int lengthOf(Period period) {
    return static_cast<int>(period.start.daysTo(period.end)) + 1;
}

/// Qt counts Monday as 1 and Sunday as 7.
int weekDayFromSunday(QDate date) {
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

Period sharedDays(Period first, Period second) {
    const Period shared{laterStart(first.start, second.start), earlierEnd(first.end, second.end)};
    // The empty start is earlier than every day, but an empty end is no day to compare with.
    if (!shared.start.isNull() && (shared.end.isNull() || shared.start > shared.end))
        return {};
    return shared;
}

std::vector<Period> weeksOf(QDate start, QDate end, int firstWeekDay) {
    std::vector<Period> weeks;
    for (QDate day = start; !day.isNull() && day <= end;) {
        const int daysToNextWeek = (firstWeekDay - weekDayFromSunday(day) + 6) % 7;
        QDate weekEnd = std::min(day.addDays(daysToNextWeek), end);
        if (weekEnd.month() != day.month())
            weekEnd = QDate(day.year(), day.month(), day.daysInMonth());
        weeks.push_back({day, weekEnd});
        day = weekEnd.addDays(1);
    }
    return weeks;
}

void DayCounter::init(QDate windowStart, QDate windowEnd, bool addUp) {
    window_ = windowStart.isNull() ? Period{} : Period{windowStart, windowEnd};
    addUp_ = addUp;
    days_ = 0;
    kept_.clear();
}

void DayCounter::addPeriod(QDate start, QDate end) {
    const Period clipped = sharedDays({start, end}, window_);
    if (clipped.start.isNull() || clipped.end.isNull())
        return;
    if (addUp_) {
        days_ += lengthOf(clipped);
        return;
    }
    // Periods kept before may overlap one another: a day that two of them cover is taken away once.
    std::vector<Period> covered;
    for (const Period& kept : kept_) {
        if (const Period overlap = sharedDays(clipped, kept); !overlap.start.isNull())
            covered.push_back(overlap);
    }
    std::ranges::sort(covered, {}, &Period::start);
    int newDays = lengthOf(clipped);
    QDate coveredUpTo;
    for (const Period& overlap : covered) {
        const QDate from = coveredUpTo.isNull() ? overlap.start : std::max(overlap.start, coveredUpTo.addDays(1));
        if (from <= overlap.end)
            newDays -= lengthOf({from, overlap.end});
        coveredUpTo = coveredUpTo.isNull() ? overlap.end : std::max(coveredUpTo, overlap.end);
    }
    if (newDays > 0) {
        days_ += newDays;
        kept_.push_back(clipped);
    }
}

} // namespace periods
