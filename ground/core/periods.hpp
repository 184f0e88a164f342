#pragma once
#include <QDate>

#include <vector>

/// Periods of days, both ends included. An empty date (a null QDate) at the start is no start, at the end no end.
namespace periods {

struct Period {
    QDate start;
    QDate end;
    bool operator==(const Period&) const = default;
};

/// The days that two periods share; two empty dates when they share none.
Period sharedDays(Period first, Period second);

/// The weeks of a period, none crossing the end of a month. `firstWeekDay` counts from 1, Sunday, to 7, Saturday.
std::vector<Period> weeksOf(QDate start, QDate end, int firstWeekDay);

/// Counts the days of several periods that fall inside a window.
class DayCounter {
public:
    /// Without a window start every period counts whole. With `addUp`, a day in two periods counts twice.
    void init(QDate windowStart, QDate windowEnd, bool addUp = false);
    /// Adds the days of the period that are in the window and, unless adding up, in no period added before.
    void addPeriod(QDate start, QDate end);
    int countedDays() const { return days_; }

private:
    Period window_;
    bool addUp_ = false;
    int days_ = 0;
    std::vector<Period> kept_;
};

} // namespace periods
