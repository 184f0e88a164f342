#include "pos/fiscal/voucher/figures.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    Decimal rate;
    Decimal amount;     ///< worked out by hand: what the line charges, with its VAT
    Decimal discounts;  ///< its bonus and discount on the listed price with VAT, to the cent
    Decimal surcharges; ///< on what they left
};

// 2 of 100 less 10 % and 5 %, plus 10 %, listed with VAT at 122,0000 a unit (244): 24,40 off, then 10,98, then 20,862
// on; at 99,5 %, a rate like any other, listed at 199,5000 (399): 39,90 and 17,955 off, 34,1145 on. A mark bears no
// VAT, and its line is listed at its net.
const Case cases[] = {
    {22, 229.48_dec, 35.38_dec, 20.86_dec},
    {99.5_dec, 375.26_dec, 57.86_dec, 34.11_dec},
    {99.99_dec, 188.10_dec, 29, 17.10_dec},
};

} // namespace

// The voucher's discounts and surcharges are the line's own adjustments, as the line's value reckons them.
TEST(VoucherFigures, HoldToTheLinesValueAtEveryRate) {
    for (const Case& each : cases) {
        SCOPED_TRACE(each.rate.toString().toStdString());
        pos::FiscalDocument document;
        document.header.key = {"FCDOTAA", 1};
        document.vat = {.basic = {3, 22}, .minimum = {2, 10}};
        pos::DescribedLine line;
        line.product = 1;
        line.quantity = 2;
        line.price = 100;
        line.vatRate = each.rate;
        line.bonus = 10;
        line.discount = 5;
        line.surcharge = 10;
        document.lines.push_back(line);

        const pos::VoucherFigures figures(document);
        ASSERT_EQ(figures.items.size(), 1);
        EXPECT_EQ(figures.items[0].amount, each.amount);
        EXPECT_EQ(figures.discounts, each.discounts);
        EXPECT_EQ(figures.surcharges, each.surcharges);
    }
}
