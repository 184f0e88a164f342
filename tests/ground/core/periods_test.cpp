#include "ground/core/periods.hpp"

#include <gmock/gmock.h>

namespace periods {
namespace {

using testing::ElementsAre;

QDate march(int day) {
    return {2024, 3, day};
}

TEST(Periods, TwoPeriodsShareTheirCommonDaysOrNone) {
    EXPECT_EQ(sharedDays({march(1), march(10)}, {march(5), march(20)}), (Period{march(5), march(10)}));
    EXPECT_EQ(sharedDays({march(1), march(10)}, {march(11), march(20)}), Period{});
    EXPECT_EQ(sharedDays({{}, march(10)}, {march(5), march(20)}), (Period{march(5), march(10)}));
    EXPECT_EQ(sharedDays({march(5), {}}, {march(1), march(20)}), (Period{march(5), march(20)}));
}

TEST(Periods, WeeksStopAtTheEndOfEachMonth) {
    constexpr int monday = 2;
    EXPECT_THAT(weeksOf(march(27), {2024, 4, 9}, monday),
                ElementsAre(Period{march(27), march(31)}, Period{{2024, 4, 1}, {2024, 4, 7}},
                            Period{{2024, 4, 8}, {2024, 4, 9}}));
    constexpr int sunday = 1;
    EXPECT_THAT(weeksOf(march(1), march(10), sunday),
                ElementsAre(Period{march(1), march(2)}, Period{march(3), march(9)}, Period{march(10), march(10)}));
    EXPECT_TRUE(weeksOf(march(10), march(1), monday).empty());
}

TEST(Periods, TheCounterTakesEachDayOnceUnlessItAddsUp) {
    DayCounter counter;
    counter.init(march(1), march(31));
    counter.addPeriod(march(1), march(10));
    counter.addPeriod(march(5), march(15));
    EXPECT_EQ(counter.countedDays(), 15);
    // The kept periods overlap each other: the days that both cover are taken away once.
    counter.addPeriod(march(1), march(20));
    EXPECT_EQ(counter.countedDays(), 20);
    counter.addPeriod({2024, 2, 20}, march(2));
    EXPECT_EQ(counter.countedDays(), 20);

    counter.init(march(1), march(31), true);
    counter.addPeriod(march(1), march(10));
    counter.addPeriod(march(5), march(15));
    EXPECT_EQ(counter.countedDays(), 21);

    counter.init({}, {});
    counter.addPeriod(march(1), march(10));
    EXPECT_EQ(counter.countedDays(), 10);
}

} // namespace
} // namespace periods
