#include "pos/templates/template_totals.hpp"
#include "shop/prices/document_totals.hpp"

#include <gtest/gtest.h>

namespace {

using prices::LineValue;

/// A line of the template's block, as its rows hold it.
pos::templates::Record recordOf(const LineValue& value) {
    return {{"kvenprecio", value.price},    {"kvencantid", value.quantity},  {"kvenbonili", value.bonus},
            {"kvendtolin", value.discount}, {"kvenreclin", value.surcharge}, {"por_iva", value.vatRate}};
}

/// 2 of 100 less 10 % and 5 %, plus 10 %: 20 off, then 9 off, then 17,10 on, 188,10 or 94,05 a unit.
LineValue twoAt(Decimal rate) {
    return {.price = 100, .quantity = 2, .vatRate = rate, .bonus = 10, .discount = 5, .surcharge = 10};
}

struct Case {
    LineValue line;
    Decimal net;       ///< worked out by hand: the price after bonus, discount and surcharge, times the quantity
    Decimal bonus;     ///< of the price times the quantity
    Decimal discount;  ///< of what the bonus left
    Decimal surcharge; ///< on what the discount left
    Decimal amount;    ///< what the line charges, with its VAT
};

// With 22 % a unit is 114,7410, with 10 % 103,4550, and with 99,5 % 187,6298: 99,5 is a rate like any other, where
// 99,99 and 99,98 are marks that bear no VAT. Two returned at 100 less 10 % and 5 % are -171.
const Case cases[] = {
    {twoAt(22), 188.10_dec, 20, 9, 17.10_dec, 229.48_dec},
    {twoAt(10), 188.10_dec, 20, 9, 17.10_dec, 206.91_dec},
    {twoAt(0), 188.10_dec, 20, 9, 17.10_dec, 188.10_dec},
    {twoAt(99.5_dec), 188.10_dec, 20, 9, 17.10_dec, 375.26_dec},
    {twoAt(99.99_dec), 188.10_dec, 20, 9, 17.10_dec, 188.10_dec},
    {{.price = 100, .quantity = -2, .vatRate = 99.98_dec, .bonus = 10, .discount = 5}, -171, -20, -9, 0, -171},
};

} // namespace

// How bonus, discount and surcharge compound, and which rate bears VAT, stand once: the line, the template's figures
// and the fiscal document's billing all read them there.
TEST(LineFigures, TheTemplateAndTheDocumentHoldToTheLinesValue) {
    for (const Case& each : cases) {
        SCOPED_TRACE(each.line.vatRate.toString().toStdString() + " % of " +
                     each.line.quantity.toString().toStdString());
        EXPECT_EQ(each.line.net(), each.net);
        EXPECT_EQ(each.line.amount(), each.amount);

        pos::templates::Totals totals;
        totals.add(recordOf(each.line));
        EXPECT_EQ(totals.lineNetAmount, each.net);
        EXPECT_EQ(totals.lineBonus, each.bonus);
        EXPECT_EQ(totals.lineDiscount, each.discount);
        EXPECT_EQ(totals.lineSurcharge, each.surcharge);
        // The template shows VAT at the rate that the line bears, none at a mark, as every VAT of the shop is.
        const Decimal borne = prices::isNotBilledMark(each.line.vatRate) ? Decimal() : each.line.vatRate;
        EXPECT_EQ(totals.lineGrossWithVat, 100 * each.line.quantity * (100 + borne) / 100);

        const prices::Adjustments listed = each.line.adjustmentsOf(100 * each.line.quantity);
        EXPECT_EQ(listed.bonus, each.bonus);
        EXPECT_EQ(listed.appliedTo(100 * each.line.quantity), each.net);
    }
}

// 100 at 22 % and 50 at a mark: the lines charge 122 and 50, and the template's totals hold to them, with VAT 22. So
// with the mark that bills against the customer, whose line gives 50 back.
TEST(LineFigures, ATemplatesTotalsChargeALineAtAMarkItsNet) {
    for (const Decimal mark : {99.99_dec, 99.98_dec}) {
        SCOPED_TRACE(mark.toString().toStdString());
        const Decimal back = mark == 99.98_dec ? -1 : 1;
        pos::templates::Totals totals;
        totals.add(recordOf({.price = 100, .vatRate = 22}));
        totals.add(recordOf({.price = 50, .quantity = back, .vatRate = mark}));
        totals.closeLines(true);
        totals.closeFooter();
        EXPECT_EQ(totals.vat, 22);
        EXPECT_EQ(totals.merchandise, 100 + 50 * back);
        EXPECT_EQ(totals.total, 122 + 50 * back);
        EXPECT_EQ(totals.subtotalWithVat, 122 + 50 * back);
    }
}

TEST(LineFigures, OnlyTheTwoMarksAreNotBilledAndARoundingIsBilledByItsSign) {
    const prices::DocumentTotals totals(prices::VatClasses{.basic = {3, 22}, .minimum = {2, 10}}, false);
    const auto billing = [&](Decimal rate) {
        return totals.billingOf({.product = 1, .value = {.price = 100, .vatRate = rate}});
    };
    EXPECT_EQ(billing(99.5_dec), prices::Billing::OtherRate);
    EXPECT_EQ(billing(99.99_dec), prices::Billing::NotBilled);
    EXPECT_EQ(billing(99.98_dec), prices::Billing::NotBilledNegative);
    EXPECT_EQ(billing(22), prices::Billing::BasicRate);
    EXPECT_EQ(prices::roundingBilling({.price = 0.01_dec}), prices::Billing::NotBilled);
    EXPECT_EQ(prices::roundingBilling({.price = -0.01_dec}), prices::Billing::NotBilledNegative);
    // A back-office line keeps bonus and discount as one percent off: 10 % and then 5 % are 14,5 %.
    EXPECT_EQ((LineValue{.price = 100, .bonus = 10, .discount = 5}.combinedDiscount()), 14.5_dec);
}
