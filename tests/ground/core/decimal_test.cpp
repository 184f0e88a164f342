#include "ground/core/amount_words.hpp"
#include "ground/core/decimal.hpp"
#include "tests/support/printers.hpp"

namespace {

TEST(Decimal, RoundsHalvesAwayFromZeroAndCutsTowardsIt) {
    EXPECT_EQ((28.215_dec).rounded(2), 28.22_dec);
    EXPECT_EQ((-2.5_dec).rounded(), -3);
    EXPECT_EQ((1250_dec).rounded(-2), 1300);
    EXPECT_EQ(roundedForPrices(-7.30009_dec), -7.3001_dec);
    EXPECT_EQ(truncatedToCents(-1.239_dec), -1.23_dec);
    EXPECT_EQ((-1.2_dec).floor(), -2);
    EXPECT_EQ((1.2_dec).ceiling(), 2);
    EXPECT_EQ((-7.9_dec).toInt(), -7);
}

TEST(Decimal, KeepsIntermediatesUnrounded) {
    EXPECT_EQ(0.1_dec + 0.2_dec, 0.3_dec);
    EXPECT_EQ((100_dec / 1.22_dec).toString(), "81.96721311475409836065573770491803");
    EXPECT_EQ((100_dec / 3 * 3).rounded(20), 100);
    EXPECT_EQ((1.05_dec).pow(3), 1.157625_dec);
    EXPECT_EQ((2_dec).pow(-2), 0.25_dec);
    EXPECT_EQ((1.21_dec).pow(0.5_dec).rounded(20), 1.1_dec);
}

TEST(Decimal, OrdersByValueWhateverTheScaleAndTheSize) {
    struct Case {
        Decimal a;
        Decimal b;
        int order;
    };
    const Decimal huge = Decimal::parse("123456789012345678901234567890").value();
    const std::vector<Case> cases{
        {12.50_dec, 12.5_dec, 0},
        {12.5_dec, 12.51_dec, -1},
        {-12.5_dec, -12.51_dec, 1},
        {-0.01_dec, 0_dec, -1},
        {0_dec, -0_dec, 0},
        {0.000_dec, 0_dec, 0},
        {-3_dec, 2_dec, -1},
        {1250_dec, (1250_dec).rounded(-2), -1},
        {Decimal::scaled(1, 20), Decimal::scaled(2, 2), -1}, // exponents 18 places apart and more
        {Decimal::scaled(1, -17), Decimal::scaled(1, 2), 1},
        {Decimal::scaled(7, -18), Decimal::scaled(7000, -15), 0},
        {huge, huge + 1, -1}, // coefficients past 64 bits
        {-huge, 5_dec, -1},
        {huge / 3, huge / 3, 0},
        {Decimal::scaled(std::numeric_limits<std::int64_t>::max(), 0), Decimal::scaled(1, -19), -1},
    };
    const auto order = [](Decimal a, Decimal b) {
        const std::weak_ordering ordering = a <=> b;
        return ordering < 0 ? -1 : ordering > 0 ? 1 : 0;
    };
    for (const Case& each : cases) {
        EXPECT_EQ(order(each.a, each.b), each.order) << each.a << " against " << each.b;
        EXPECT_EQ(order(each.b, each.a), -each.order) << each.b << " against " << each.a;
        EXPECT_EQ(each.a == each.b, each.order == 0) << each.a << " against " << each.b;
    }
}

TEST(Decimal, MultipliesExactlyAndRoundsOnlyPastItsDigits) {
    const Decimal huge = Decimal::parse("123456789012345678901234567890").value();
    EXPECT_EQ((12.5_dec * 3).toString(), "37.5");
    EXPECT_EQ((-2.5_dec * 4).toString(), "-10");
    EXPECT_EQ((-0.1_dec * -0.2_dec).toString(), "0.02");
    EXPECT_EQ((1.22_dec * 100).toString(), "122");
    EXPECT_EQ((0_dec * -5).toString(), "0");
    EXPECT_EQ((Decimal::scaled(99'999'999'999'999'999, 9) * Decimal::scaled(99'999'999'999'999'999, 9)).toString(),
              "9999999999999999.800000000000000001"); // 34 digits, exact
    EXPECT_EQ((Decimal::scaled(100'000'000'000'000'000, 0) * Decimal::scaled(100'000'000'000'000'000, 0)).toString(),
              "10000000000000000000000000000000000"); // 35 digits
    EXPECT_EQ((Decimal::scaled(123'456'789'012'345'678, 0) * Decimal::scaled(987'654'321'098'765'432, 0)).toString(),
              "121932631137021794322511812221002900");                  // rounded to 34 digits
    EXPECT_EQ((huge * 2).toString(), "246913578024691357802469135780"); // a coefficient past 64 bits
    EXPECT_EQ(Decimal::scaled(1, 6000) * Decimal::scaled(1, 1000), 0);  // past the smallest exponent
}

TEST(Decimal, AddsExactlyAndRoundsOnlyPastItsDigits) {
    const Decimal huge = Decimal::parse("123456789012345678901234567890").value();
    const Decimal largest = Decimal::scaled(std::numeric_limits<std::int64_t>::max(), 0);
    EXPECT_EQ((12.5_dec + 0.25_dec).toString(), "12.75");
    EXPECT_EQ((0.1_dec - 0.25_dec).toString(), "-0.15");
    EXPECT_EQ((-1.10_dec - -1.1_dec).toString(), "0");
    EXPECT_EQ((-2.5_dec + -0.5_dec).toString(), "-3");
    EXPECT_EQ((1250_dec).rounded(-2) + 1, 1301); // a positive exponent
    EXPECT_EQ((largest + largest).toString(), "18446744073709551614");
    EXPECT_EQ((largest - -largest).toString(), "18446744073709551614");
    EXPECT_EQ((Decimal::scaled(1, 18) + 1000).toString(), "1000.000000000000000001"); // exponents 18 places apart
    EXPECT_EQ((Decimal::scaled(1, 19) + 1).toString(), "1.0000000000000000001");      // and more
    EXPECT_EQ((huge + 1).toString(), "123456789012345678901234567891");               // a coefficient past 64 bits
    EXPECT_EQ((Decimal::scaled(999'999'999'999'999'999, 0) + Decimal::scaled(1, 18)).toString(),
              "999999999999999999"); // rounded to 34 digits
}

TEST(Decimal, TellsWhetherItsWholePartFitsSoManyDigits) {
    const Decimal huge = Decimal::parse("123456789012345678901234567890").value();
    EXPECT_TRUE((999.99_dec).fitsDigits(3));
    EXPECT_FALSE((1000_dec).fitsDigits(3));
    EXPECT_FALSE((-1000.00_dec).fitsDigits(3));
    EXPECT_TRUE((0.99_dec).fitsDigits(0));
    EXPECT_FALSE((1_dec).fitsDigits(0));
    EXPECT_TRUE((0_dec).fitsDigits(-2));
    EXPECT_FALSE((0.5_dec).fitsDigits(-1));
    EXPECT_TRUE((0.05_dec).fitsDigits(-1));
    EXPECT_FALSE((1250_dec).rounded(-2).fitsDigits(3));
    EXPECT_TRUE(huge.fitsDigits(30));
    EXPECT_FALSE(huge.fitsDigits(29));
    EXPECT_TRUE((1_dec).fitsDigits(40));
}

TEST(Decimal, RefusesWhatHasNoAnswer) {
    EXPECT_THROW(1_dec / 0, Decimal::Error);
    EXPECT_THROW(0_dec % 0.00_dec, Decimal::Error);
    EXPECT_THROW(std::ignore = (3'000'000'000_dec).toInt(), Decimal::Error);
    EXPECT_THROW(std::ignore = (10_dec).pow(7000), Decimal::Error);
}

TEST(Decimal, ReadsEitherDecimalSignAndNothingElse) {
    EXPECT_EQ(Decimal::parse(u" -12,50 "), -12.5_dec);
    EXPECT_EQ(Decimal::parse(u".5"), 0.5_dec);
    EXPECT_EQ(Decimal::parse(u"123456789012345678901234.5678")->toString(), "123456789012345678901234.5678");
    for (const QString bad : {"", "-", ".", "1.234,5", "1e5", "NaN", "1 2", "１"})
        EXPECT_EQ(Decimal::parse(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(Decimal::parse(QString(40, u'9')), std::nullopt);
    EXPECT_EQ(Decimal::leading(u" 12.5.6abc"), 12.5_dec);
    EXPECT_EQ(Decimal::leading(u"abc"), 0);
}

TEST(Decimal, FormatsInTheStyleAsked) {
    EXPECT_EQ((-1234567.005_dec).format(2, tillNumbers), "-1.234.567,01");
    EXPECT_EQ((999.995_dec).format(2, NumberStyle{.decimalSign = '.', .thousandsSign = ','}), "1,000.00");
    EXPECT_EQ((-0.004_dec).format(2), "0.00");
    EXPECT_EQ((0.05_dec).format(4), "0.0500");
    EXPECT_EQ((123456_dec).format(0, tillNumbers), "123.456");
    EXPECT_EQ((-100_dec).format(1, tillNumbers), "-100,0");
    EXPECT_EQ((12.5_dec).format(0), "13");
    EXPECT_EQ((1250_dec).format(-2, tillNumbers), "1.300");
    EXPECT_EQ((1200.00_dec).toString(), "1200");
}

TEST(AmountInWords, ReadsAsReceiptsPrintIt) {
    const std::vector<std::pair<Decimal, QString>> cases{
        {0, "cero con  0/100."},
        {0.5_dec, "cero con 50/100."},
        {0.999_dec, "uno con  0/100."},
        {16.07_dec, "dieciseis con  7/100."},
        {100, "cien con  0/100."},
        {21'101, "veintiun mil ciento uno con  0/100."},
        {1234.56_dec, "un mil doscientos treinta y cuatro con 56/100."},
        {1'001'000'000, "un mil un millon, con  0/100."},
        {2'500'000'000'000, "dos billones, quinientos mil millones, con  0/100."},
    };
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(amountInWords(amount), words);
    EXPECT_EQ(amountInAccentedWords(1'000'020), "un millón, veinte con  0/100.");
    EXPECT_EQ(amountInUpperCaseWords(31'000'000), "TREINTA Y UN MILLONES, CON  0/100.");
    EXPECT_THROW(amountInWords(-1), Decimal::Error);
}

} // namespace
