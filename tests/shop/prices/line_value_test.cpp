#include "shop/prices/document_totals.hpp"

#include <gtest/gtest.h>

using namespace prices;

namespace {

const VatClasses rates{.basic = {3, 22}, .minimum = {2, 10}};

/// A price set with VAT included, kept as the sale line keeps it: without VAT, to two decimals.
Decimal kept(Decimal withVat, Decimal rate) {
    return (withVat * 100 / (100 + rate)).rounded(2);
}

struct Case {
    const char* what;
    LineValue line;
    Decimal amount; ///< worked out by hand: the quantity times the price with VAT, to the cent
    Decimal net;    ///< of the document, as its CFE bills it
    Decimal vat;
};

// 700 / 1,22 = 573,770492, whose VAT at 22 % is 126,23; 300 / 1,22 = 245,901639, with 54,10.
const Case cases[] = {
    {"7 x 100", {.price = kept(100, 22), .quantity = 7, .vatRate = 22}, 700, 573.77_dec, 126.23_dec},
    {"3 x 100", {.price = kept(100, 22), .quantity = 3, .vatRate = 22}, 300, 245.90_dec, 54.10_dec},
    // A promotion of 3 for 300 prices each unit at 300 / 3 with VAT.
    {"3 for 300", {.price = kept(300.0_dec / 3, 22), .quantity = 3, .vatRate = 22}, 300, 245.90_dec, 54.10_dec},
    // 1,250 kg at 89,90 a kilo is 112,375, and a half rounds away from zero. Its net, 92,11, bears 20,26 of VAT: the
    // CFE's 112,37 parts from the line by a cent.
    {"1.250 kg x 89,90",
     {.price = kept(89.90_dec, 22), .quantity = 1.25_dec, .vatRate = 22},
     112.38_dec,
     92.11_dec,
     20.26_dec},
    // A bulk price, kept as 0,29 a unit: 0,2869 with VAT would be 0,3538 a unit, and 353,80.
    {"1000 x 0,35", {.price = kept(0.35_dec, 22), .quantity = 1000, .vatRate = 22}, 350, 286.89_dec, 63.12_dec},
    {"-7 x 100", {.price = kept(100, 22), .quantity = -7, .vatRate = 22}, -700, -573.77_dec, -126.23_dec},
    // 100 less 10 % is 90 a unit, at 10 %.
    {"7 x 100 less 10 %",
     {.price = kept(100, 10), .quantity = 7, .vatRate = 10, .bonus = 10},
     630,
     572.73_dec,
     57.27_dec},
    // A net price: 85,50 with 22 % is 104,31 a unit.
    {"2 x 85,50 net", {.price = 85.5_dec, .quantity = 2, .vatRate = 22}, 208.62_dec, 171, 37.62_dec},
};

TEST(LineValue, IsItsQuantityTimesThePriceWithVatToTheCent) {
    for (const Case& each : cases) {
        EXPECT_EQ(each.line.amount(), each.amount) << each.what;
        EXPECT_EQ(each.line.net() + each.line.vat(), each.amount) << each.what;
        DocumentTotals document(rates);
        document.add({.product = 1, .value = each.line});
        const Decimal net = document.basicNet() + document.minimumNet();
        EXPECT_EQ(net, each.net) << each.what;
        EXPECT_EQ(document.vat(), each.vat) << each.what;
        EXPECT_EQ(document.payable(), net + each.vat) << each.what;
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
