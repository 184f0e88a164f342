#include "shop/prices/document_totals.hpp"

#include <gtest/gtest.h>

using namespace prices;

namespace {

const VatClasses rates{.basic = {3, 22}, .minimum = {2, 10}};

/// A price set with VAT included, kept as the sale line keeps it: without VAT, to five decimals.
Decimal kept(Decimal withVat, Decimal rate) {
    return roundedForNetPrices(withVat * 100 / (100 + rate));
}

struct Case {
    const char* what;
    LineValue line;
    Decimal unitAmount; ///< worked out by hand: the unit net with VAT, to four decimals
    Decimal amount;     ///< the quantity times that, to the cent
    Decimal net;        ///< of the document, as its CFE bills it
    Decimal vat;
};

// 100 with 22 % is kept as 81,96721, which is 100,0000 with VAT to four decimals. Seven of them are 573,77047 without
// VAT, whose VAT at 22 % is 126,23; three are 245,90163, with 54,10.
const Case cases[] = {
    {"7 x 100", {.price = kept(100, 22), .quantity = 7, .vatRate = 22}, 100, 700, 573.77_dec, 126.23_dec},
    {"3 x 100", {.price = kept(100, 22), .quantity = 3, .vatRate = 22}, 100, 300, 245.90_dec, 54.10_dec},
    // Two are 163,93442 without VAT, which the CFE bills as 163,93 and 36,06: a cent from the lines' 200.
    {"2 x 100", {.price = kept(100, 22), .quantity = 2, .vatRate = 22}, 100, 200, 163.93_dec, 36.06_dec},
    // A promotion of 3 for 300 prices each unit at 300 / 3 with VAT.
    {"3 for 300", {.price = kept(300.0_dec / 3, 22), .quantity = 3, .vatRate = 22}, 100, 300, 245.90_dec, 54.10_dec},
    // 13 is kept as 10,65574, which is 13,0000028 with VAT; 7 of them are 74,59018, with 16,41 of VAT.
    {"7 x 13", {.price = kept(13, 22), .quantity = 7, .vatRate = 22}, 13, 91, 74.59_dec, 16.41_dec},
    // 16 is kept as 13,11475, which is 15,999995 with VAT: 16,0000 a unit, where four decimals would give 16,0001.
    {"7 x 16", {.price = kept(16, 22), .quantity = 7, .vatRate = 22}, 16, 112, 91.80_dec, 20.20_dec},
    // 5 with 10 % is kept as 4,54545, which is 4,999995 with VAT: 5,0000 a unit.
    {"7 x 5 at 10 %", {.price = kept(5, 10), .quantity = 7, .vatRate = 10}, 5, 35, 31.82_dec, 3.18_dec},
    // 49 with 10 % is kept as 44,54545: fifty of them are 2.450,00, where 49,0001 a unit would charge 2.450,01.
    {"50 x 49 at 10 %", {.price = kept(49, 10), .quantity = 50, .vatRate = 10}, 49, 2450, 2227.27_dec, 222.73_dec},
    // 1,250 kg at 89,90 a kilo: 73,68852 a kilo without VAT, 89,9000 with it, and 112,375 rounds away from zero. Its
    // net, 92,11065, bears 20,26 of VAT: the CFE's total of 112,37 parts from the line by a cent.
    {"1.250 kg x 89,90",
     {.price = kept(89.90_dec, 22), .quantity = 1.25_dec, .vatRate = 22},
     89.90_dec,
     112.38_dec,
     92.11_dec,
     20.26_dec},
    // A bulk price, kept as 0,28689 a unit, which is 0,350006 with VAT: 350 for a thousand, 286,89 of net.
    {"1000 x 0,35",
     {.price = kept(0.35_dec, 22), .quantity = 1000, .vatRate = 22},
     0.35_dec,
     350,
     286.89_dec,
     63.12_dec},
    {"-7 x 100", {.price = kept(100, 22), .quantity = -7, .vatRate = 22}, 100, -700, -573.77_dec, -126.23_dec},
    // 100 at 10 % is kept as 90,90909, less 10 % 81,818181 a unit: 89,9999991 with VAT.
    {"7 x 100 less 10 %",
     {.price = kept(100, 10), .quantity = 7, .vatRate = 10, .bonus = 10},
     90,
     630,
     572.73_dec,
     57.27_dec},
    // A net price: 85,50 with 22 % is 104,31 a unit.
    {"2 x 85,50 net", {.price = 85.5_dec, .quantity = 2, .vatRate = 22}, 104.31_dec, 208.62_dec, 171, 37.62_dec},
    // 33,33 without VAT less 10 % is 29,997 a unit, 36,59634 with VAT: 36,5963, and 109,7889 for three. The net of
    // the three is 89,991, and its VAT 19,80.
    {"3 x 33,33 net less 10 %",
     {.price = 33.33_dec, .quantity = 3, .vatRate = 22, .bonus = 10},
     36.5963_dec,
     109.79_dec,
     89.99_dec,
     19.80_dec},
};

// The CFE's total is the nets by rate and their VAT; what is to pay is what the lines charged, the cent between the
// two paid and not billed.
TEST(LineValue, IsItsQuantityTimesItsUnitPriceWithVatToFourDecimals) {
    for (const Case& each : cases) {
        EXPECT_EQ(each.line.unitAmount(), each.unitAmount) << each.what;
        EXPECT_EQ(each.line.amount(), each.amount) << each.what;
        EXPECT_EQ(each.line.net() + each.line.vat(), each.amount) << each.what;
        DocumentTotals document(rates);
        document.add({.product = 1, .value = each.line});
        const Decimal net = document.basicNet() + document.minimumNet();
        EXPECT_EQ(net, each.net) << each.what;
        EXPECT_EQ(document.vat(), each.vat) << each.what;
        EXPECT_EQ(document.total(), net + each.vat) << each.what;
        EXPECT_EQ(document.charged(), each.amount) << each.what;
        EXPECT_EQ(document.payable(), each.amount) << each.what;
        EXPECT_EQ(document.notBilled(), each.amount - document.total()) << each.what;
    }
}

TEST(LineValue, EveryWholePriceSetWithVatIsChargedAsSet) {
    for (const Decimal rate : {22, 10}) {
        for (int price = 1; price <= 5000; ++price) {
            for (const int quantity : {1, 2, 7, 9, 50}) {
                const LineValue line{.price = kept(price, rate), .quantity = quantity, .vatRate = rate};
                ASSERT_EQ(line.amount(), Decimal(price) * quantity) << quantity << " x " << price << " at " << rate;
            }
        }
    }
}

TEST(LineValue, AMarkInThePlaceOfARateBearsNoVat) {
    const LineValue unbilled{.price = 70, .quantity = 2, .vatRate = 99.99_dec};
    EXPECT_EQ(unbilled.amount(), 140);
    EXPECT_EQ(unbilled.vat(), 0);
    DocumentTotals document(rates);
    document.add({.product = 1, .value = unbilled});
    EXPECT_EQ(document.notBilled(), 140);
    EXPECT_EQ(document.payable(), 140);
}

} // namespace
