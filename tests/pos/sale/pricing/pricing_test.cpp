/*
 * Checks how the price of a sale line is found and what the line is then worth. salePrice looks a
 * product up in a price list, falls back on another list or on a typed price, and applies
 * currency, VAT and promotions; promotionalPriceOf gives the promotion's unit price for a quantity
 * at the current time. The fixture turns either answer into a short text or a number. What a test
 * puts in the shop or the settings stays for its later calls, so the order of the steps matters.
 */
#include "pos/sale/pricing/promotional_price.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "shop/prices/line_value.hpp"
#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

struct Pricing : TillTest {
    /// "net price, currency, VAT rate, list", or the refusal.
    QString sells(qint64 product, int list, std::optional<Decimal> typed = std::nullopt) {
        // The callback plays the person asked for a price when the lists give none; an empty
        // optional means that nothing was typed.
        const auto found = salePrice(till, product, "", list, [&](const QString&, int) { return typed; });
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return refusalText(*refusal);
        const auto& price = std::get<Price>(found);
        return QString("%1 in %2 at %3% from %4")
            .arg(roundedForPrices(price.net).toString(), QString::number(price.currency), price.vatRate.toString(),
                 QString::number(price.list));
    }

    Decimal promotional(Decimal quantity, int currency = nationalCurrency) {
        return promotionalPriceOf(till, 1, currency, quantity).unitPrice;
    }
};

TEST(LineValue, ReckonsItsNetFromItsPriceAndItsAmountFromItsPriceWithVat) {
    const prices::LineValue line{
        .price = 100, .quantity = -3, .vatRate = 22, .bonus = 10, .discount = 5, .surcharge = 1};
    // 100 less 10 % and 5 %, and 1 % more, is 86,355 a unit, and 105,3531 with VAT.
    EXPECT_EQ(line.unitAmount(), 105.3531_dec);
    // 3 x 105.3531 is 316.0593, rounded to 316.06, while the net keeps its three decimals. The VAT
    // is the difference of the two, 316.06 - 259.065 = 56.995, and not 22 % of the net, which
    // would be 56.9943.
    EXPECT_EQ(line.amount(), -316.06_dec);
    EXPECT_EQ(line.net(), -259.065_dec);
    EXPECT_EQ(line.vat(), -56.995_dec);
}

TEST_F(Pricing, FallsBackOnTheAssociatedListOneStepOnly) {
    shop.priceList(7).fallsBackOn(seed::dollarList);
    shop.priceList(seed::dollarList).fallsBackOn(seed::pesoList);
    // Upre_venta divides the listed price: 30 / 3 gives the 10 expected from list 7. Product 3 has
    // a 0 there, which counts as having no price and leads on to the next list.
    shop.product(1).inList(7).price(30).listed({{PRODPR.Upre_venta, 3}}).inList(2).price(5);
    shop.product(2).inList(7).price(0).inList(2).price(5).vat(10);
    shop.product(3).inList(7).price(9).listed({{PRODPR.Upre_venta, 0}}).inList(2).price(0);
    shop.product(4).price(8);

    EXPECT_EQ(sells(1, 7), "10 in 1 at 22% from 7");
    EXPECT_EQ(sells(2, 7), "5 in 2 at 10% from 2");
    EXPECT_EQ(sells(3, 7), "Producto no tiene precio");
    // A typed price includes VAT and is in national currency, even though list 2 is in dollars: 61
    // / 1.22 = 50.
    EXPECT_EQ(sells(3, 7, 61), "50 in 1 at 22% from 2");
    // Product 4 is in neither list 7 nor the list that it falls back on, and the search does not
    // follow that list's own fallback.
    EXPECT_EQ(sells(4, 7), "Producto no se encuentra en lista de ventas");

    // With this setting a price of 0 is a valid answer, so list 7 is used and the 5 in list 2 is
    // no longer reached.
    settings.setLocals("PrecioCero", "S");
    EXPECT_EQ(sells(2, 7), "0 in 1 at 22% from 7");
}

TEST_F(Pricing, WithoutAListTakesTheFirstGeneralSaleListThatPricesIt) {
    shop.priceList(3).set(LISTA.ListaTipo, PriceListKind::Purchase);
    // List 2 is passed over for its zero price and list 3 for being a purchase list, so the 7 of
    // list 4 is taken before the 8 of list 5.
    shop.product(1).inList(2).price(0).inList(3).price(6).inList(4).price(7).inList(5).price(8);
    shop.product(2).inList(6).price(7);

    EXPECT_EQ(sells(1, 0), "7 in 1 at 22% from 4");
    EXPECT_EQ(sells(2, 0), "Producto no se encuentra en lista de ventas");
}

TEST_F(Pricing, TakesTheVatRateInForceToday) {
    shop.vat(1, "BASICA", 20, today);
    shop.vat(1, "BASICA", 25, today.addDays(1));
    shop.product(1).price(100).listed({{PRODPR.Pcod_iva, 1}});
    EXPECT_EQ(sells(1, 1), "100 in 1 at 20% from 1");

    // A code whose first rate starts tomorrow sells at 0 % today; the sale is not refused.
    shop.vat(7, "ESPECIAL", 10, today.addDays(1)); // none in force yet
    shop.product(2).price(100).listed({{PRODPR.Pcod_iva, 7}});
    EXPECT_EQ(sells(2, 1), "100 in 1 at 0% from 1");
}

TEST_F(Pricing, NeverGivesAwayWhatItCannotConvert) {
    constexpr int euro = 3;
    shop.currency(euro, "EURO").set(MONEDA.MoneCotiza, QuoteMode::Arbitrage);
    shop.rate(euro).worth(50).perDollar("0.8");
    shop.priceList(9).currency(euro);
    shop.product(1).inList(9).price(2);
    settings.setLocals("PrecioCero", "S");
    // 2 euros at 50 each make 100 in national currency.
    EXPECT_EQ(sells(1, 9), "100 in 1 at 22% from 9");

    // Without rates the price cannot be converted. PrecioCero is still on, so a conversion that
    // yielded 0 would be sold for nothing; the product has to be refused instead.
    shop.withoutRates();
    EXPECT_EQ(sells(1, 9), "Producto no tiene precio");
}

TEST_F(Pricing, APromotionReplacesTheListPriceOnlyWherePromotable) {
    shop.product(1).price(50).promotable().inList(3).price(60);
    // The promotional price includes VAT: 122 / 1.22 = 100 net, in place of the 50 listed. The
    // mark set by promotable() covers list 1 and not list 3, which keeps its 60.
    shop.promotion(1).offers(1, 122, 122);
    shop.promotion(1, "Z").offers(1, 244, 244); // in force too, after the first by key
    EXPECT_EQ(sells(1, 1), "100 in 1 at 22% from 1");
    EXPECT_EQ(sells(1, 3), "60 in 1 at 22% from 3");
}

TEST_F(Pricing, APromotionStepsUpAndDownFromItsBaseQuantity) {
    // Three cost 100 and each further one 30: 5 cost 160, or 32 a unit. One fewer takes off 35: 2
    // cost 65, or 32.5 a unit. A single one costs the 40 of kPrxPisoVa, and half a unit costs 40
    // less half of 10, that is 35, or 70 a unit. Quantity 0 is priced like the base quantity, and
    // a negative one gives 0.
    shop.promotion(1)
        .offers(3, 100, 30)
        .set({{KPRX.kPrxxMenos, 35}, {KPRX.kPrxPisoCa, 2}, {KPRX.kPrxPisoVa, 40}, {KPRX.kPrxUndMen, 10}});
    const std::pair<Decimal, Decimal> unitPrices[] = {{5, 32},       {3, 33.3333_dec}, {2, 32.5_dec}, {1, 40},
                                                      {0.5_dec, 70}, {0, 33.3333_dec}, {-1, 0}};
    for (const auto& [quantity, price] : unitPrices)
        EXPECT_EQ(promotional(quantity), price) << quantity;
    // 130 / 4 = 32.5 a unit, and 32.5 / 39 = 0.8333.
    EXPECT_EQ(promotional(4, dollarCurrency), 0.8333_dec); // 130 at the buying rate of 39

    shop.promotion(1).set({{KPRX.kPrxPisoVa, 0}, {KPRX.kPrxPrev, 0}});
    EXPECT_EQ(promotional(1), 0);
    EXPECT_EQ(promotional(0), 0);
}

TEST_F(Pricing, APromotionKeepsItsDaysAndHours) {
    // The hours run over midnight, from 22:00 to the end of the minute 2:30, so 2:30:59 is still
    // within them. Clearing kPrxMierco switches Wednesdays off.
    shop.promotion(1).offers(1, 10, 10).hours(22, "2.30").set(KPRX.kPrxMierco, "");
    // This promotion and the next have no such hours, yet the price outside the first one's hours
    // must be 0 and not 1 or 2: a promotion that is out of its hours does not give way to the
    // following ones.
    shop.promotion(1, "X").offers(1, 1, 1);
    shop.promotion(1, "Z").offers(1, 2, 2);
    // Each moment is counted from today and not from the previous call, so the checks do not
    // depend on their order.
    const auto at = [&](int days, QTime time) {
        clock.set(QDateTime(today.addDays(days), time));
        return promotional(1);
    };
    EXPECT_EQ(at(-1, {23, 0}), 0);
    EXPECT_EQ(at(0, {21, 59, 59}), 0);
    EXPECT_EQ(at(0, {22, 0}), 10);
    EXPECT_EQ(at(1, {2, 30, 59}), 10);
    EXPECT_EQ(at(1, {2, 31}), 0);
    EXPECT_EQ(at(2, {1, 0}), 0) << "past midnight it is Wednesday's flag";
}

} // namespace
} // namespace pos
