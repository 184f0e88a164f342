#include "ground/core/dates.hpp"
#include "ground/core/value.hpp"
#include "tests/support/printers.hpp"

#include <QTimeZone>

namespace {

TEST(Dates, TwoDigitYearsLieBetween1940And2039) {
    EXPECT_EQ(dates::parse(u"31/12/39"), QDate(2039, 12, 31));
    EXPECT_EQ(dates::parse(u"1-1-40"), QDate(1940, 1, 1));
    EXPECT_EQ(dates::parse(u"29022024"), QDate(2024, 2, 29));
    EXPECT_EQ(dates::parse(u"  /  /  "), QDate());
    for (const QString bad : {"29/02/23", "1/13/24", "1/1/202", "ayer"})
        EXPECT_EQ(dates::parse(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(dates::parseDateTime(u"15/03/24 14:05"), QDateTime({2024, 3, 15}, {14, 5}));
    EXPECT_EQ(dates::parseDateTime(u"15/03/24 24:05"), std::nullopt);
}

TEST(Dates, ASignedTimeCarriesTheOffsetInForce) {
    EXPECT_EQ(dates::isoMoment(QDateTime({2024, 3, 15}, {14, 5, 9})), "2024-03-15T14:05:09-03:00");
    // Uruguay kept summer time until 2015.
    EXPECT_EQ(dates::isoMoment(QDateTime({2015, 1, 15}, {8, 0})), "2015-01-15T08:00:00-02:00");
    EXPECT_EQ(dates::isoMoment(QDateTime({2024, 3, 15}, {8, 0}, QTimeZone(19800))), "2024-03-15T08:00:00+05:30");
}

TEST(Dates, ASpanBorrowsItsDaysFromTheMonthBefore) {
    EXPECT_EQ(dates::spanBetween({2020, 1, 10}, {2024, 3, 15}), (dates::Span{4, 2, 5}));
    EXPECT_EQ(dates::spanBetween({2023, 3, 20}, {2024, 3, 10}), (dates::Span{0, 11, 19}));
    EXPECT_EQ(dates::spanBetween({2023, 1, 31}, {2023, 3, 1}), (dates::Span{0, 1, 1}));
    EXPECT_EQ(dates::spanBetween({2024, 5, 20}, {2024, 5, 10}), std::nullopt);
}

TEST(Value, CastsWhereThereIsANaturalWayAndElseGivesABlank) {
    using enum Value::Type;
    EXPECT_EQ(convertedTo("12abc", Number), 12);
    EXPECT_EQ(convertedTo(12.5_dec, Text), "13");
    EXPECT_EQ(convertedTo("15/03/24", Date), QDate(2024, 3, 15));
    EXPECT_EQ(convertedTo(QDate(2024, 3, 15), DateTime), QDateTime({2024, 3, 15}, {0, 0}));
    EXPECT_EQ(convertedTo(true, Number), 0);
    EXPECT_EQ(convertedTo(true, Text), "");
    EXPECT_EQ(convertedTo(7, Date), QDate());
}

} // namespace
