/*
 * Checks conversion between currencies, rounding to a currency's unit, and the lookup of an
 * indexed unit's value. Most amounts follow from the fixture's rates for today: a dollar at 40
 * official, 39 buying and 41 selling, and an index of 6. Each test adds rates on chosen days
 * around today to show which row is used, and a missing rate shows as a result of 0, not as an
 * error.
 */
#include "shop/prices/currency.hpp"

#include "tests/support/shop/shop_test.hpp"

using namespace prices;

namespace {

constexpr int pesos = nationalCurrency;
constexpr int dollars = dollarCurrency;
constexpr int euros = 3;
constexpr int reais = 4;

struct Currency : ShopTest {
    Currency() {
        shop.currency(euros, "EURO");
        shop.currency(reais, "REAL");
    }
};

} // namespace

TEST_F(Currency, TheCriterionChoosesTheDollarRate) {
    EXPECT_EQ(convertCurrency(context, 400, pesos, dollars, today), 10);
    EXPECT_EQ(convertCurrency(context, 10, dollars, pesos, today, latestBuying), 390);
    EXPECT_EQ(convertCurrency(context, 10, dollars, pesos, today, sameDaySelling), 410);
    EXPECT_EQ(convertCurrency(context, 10, 0, pesos, today), 400) << "no currency counts as the dollar";
}

TEST_F(Currency, TheDollarLooksBackSixtyDaysPastRatesOfZero) {
    // Tomorrow's row has a buying rate only. Sixty days from today the official rate skips its
    // zero and reaches today's 40; a day later today is out of reach and the result is 0. Buying
    // finds 45, and the same-day criterion does not look back at all.
    shop.dollar(today.addDays(1)).buying(45);

    EXPECT_EQ(convertCurrency(context, 1, dollars, pesos, today.addDays(60)), 40);
    EXPECT_EQ(convertCurrency(context, 1, dollars, pesos, today.addDays(61)), 0);
    EXPECT_EQ(convertCurrency(context, 1, dollars, pesos, today.addDays(60), latestBuying), 45);
    EXPECT_EQ(convertCurrency(context, 1, dollars, pesos, today.addDays(1), sameDayOfficial), 0);
    EXPECT_EQ(convertCurrency(context, 1, dollars, pesos, today.addDays(-1)), 0);
    EXPECT_EQ(convertCurrency(context, 7, euros, euros, today.addDays(-1)), 7);
}

TEST_F(Currency, OthersGoByTheirNewestRateOrElseItsArbitrage) {
    // The peso value wins over the arbitrage when both are there: 8 euros are 8 x 50 = 400 pesos,
    // or 10 dollars. At 0.9 per dollar they would be fewer than 9.
    shop.rate(euros, today.addDays(-30)).worth(50).perDollar("0.9");
    // With no peso value, a real is worth the dollar's 40 / 5 = 8 pesos, so 400 pesos are 50
    // reais.
    shop.rate(reais).perDollar(5);

    EXPECT_EQ(convertCurrency(context, 8, euros, dollars, today, sameDayOfficial), 10);
    EXPECT_EQ(convertCurrency(context, 100, pesos, euros, today), 2);
    EXPECT_EQ(convertCurrency(context, 8, euros, reais, today), 50);
    EXPECT_EQ(convertCurrency(context, 50, reais, pesos, today), 400);
    EXPECT_EQ(convertCurrency(context, 50, reais, euros, today.addDays(1)), 0) << "the euro's rate is 31 days old";

    // A newer row without rates hides the older one worth 50, and nothing falls back on it.
    shop.rate(euros);
    EXPECT_EQ(convertCurrency(context, 8, euros, pesos, today), 0) << "only the newest row counts";
}

TEST_F(Currency, WithoutItsRowOrADollarRateACurrencyHasNoRate) {
    shop.rate(reais).perDollar(5);
    // A rate alone is not enough: currency 55 has no row in MONEDA.
    shop.rate(55).worth(10);
    EXPECT_EQ(convertCurrency(context, 400, pesos, 55, today), 0);
    EXPECT_EQ(convertCurrency(context, 400, 55, pesos, today), 0);

    db.from(MONEDA).key(dollars).remove();
    EXPECT_EQ(convertCurrency(context, 10, dollars, reais, today), 0);
}

TEST_F(Currency, PassingThroughTheDollarLosesNoHalfCent) {
    // One euro is one peso here, so each amount from 28.005 to 28.995 must return unchanged.
    // Dividing by 39 rarely ends, so a quotient cut too short on the way would show in the half
    // cents.
    shop.dollar().official(39);
    shop.rate(euros).worth(1);
    for (int cents = 0; cents < 100; ++cents) {
        const Decimal amount = Decimal::scaled(cents, 2) + 28.005_dec;
        EXPECT_EQ(convertCurrency(context, amount, euros, pesos, today), amount);
    }
}

TEST_F(Currency, AnExchangeReadsEachRateOnce) {
    Exchange exchange(context);
    EXPECT_EQ(exchange.convert(1, dollars, pesos, today), 40);
    EXPECT_EQ(exchange.convert(1, dollars, pesos, today, latestSelling), 41);
    EXPECT_EQ(exchange.convert(1, indexedUnit, pesos, today), 6);

    // All three rates are known by now, so 3 x 40 / 6 = 20 must need no further statement.
    const qint64 statements = db.statementCount();
    EXPECT_EQ(exchange.convert(3, dollars, indexedUnit, today), 20);
    EXPECT_EQ(db.statementCount(), statements);
}

TEST_F(Currency, AmountsRoundByTheFirstOneOrFiveOfTheUnit) {
    struct Case {
        seed::Amount unit;
        seed::Amount amount;
        seed::Amount rounded;
    };
    // Halves go away from zero. The step is the place of the unit's first 1 or 5: 15 rounds to
    // tens, "2.5" to halves, and 20, having neither, leaves four decimals. By a five, the expected
    // values round one place finer first: 2.46 becomes 2.5 and then 5, while 2.44 becomes 2.4 and
    // then 0.
    const std::vector<Case> cases{
        {1, "2.5", 3},
        {1, "-2.5", -3},
        {1, "2.49", 2},
        {10, "1234.5", 1230},
        {10, 1235, 1240},
        {5, "2.44", 0},
        {5, "2.46", 5},
        {5, "-12.5", -15},
        {50, 124, 100},
        {50, "174.9", 200},
        {"0.5", "3.749", 4},
        {"0.5", "3.25", "3.5"},
        {0, "28.215", "28.22"},
        {"0.005", "1.0124", "1.01"},
        {"2.5", "3.3", "3.5"},
        {15, 14, 10},
        {20, "1.23455", "1.2346"},
    };
    for (const Case& each : cases) {
        shop.currency(pesos).roundsTo(each.unit);
        EXPECT_EQ(roundedToCurrency(context, each.amount, pesos), each.rounded) << each.amount << " by " << each.unit;
    }
    // A currency without a row rounds to the cent, but currency 0 gives 0.
    EXPECT_EQ(roundedToCurrency(context, 1.234_dec, 55), 1.23_dec);
    EXPECT_EQ(roundedToCurrency(context, 1.234_dec, 0), 0);
}

TEST_F(Currency, TheIndexIsTheNewestOneEvenWhenItIsZero) {
    // Unlike the dollar's rate, an index has no age limit: day 399 still reads the row of day 2.
    shop.rate(indexedUnit, today.addDays(2)).index("6.12345");
    shop.rate(indexedUnit, today.addDays(400));

    EXPECT_EQ(currencyIndexOn(context, indexedUnit, today.addDays(-1)), 0);
    EXPECT_EQ(currencyIndexOn(context, indexedUnit, today.addDays(1)), 6);
    EXPECT_EQ(currencyIndexOn(context, indexedUnit, today.addDays(399)), 6.12345_dec);
    EXPECT_EQ(currencyIndexOn(context, indexedUnit, today.addDays(400)), 0);
}
