/*
 * Checks two ways of pricing a product on a list: the price in force on a given date, and the
 * stored current price that has to keep up with the dated ones. The dated cases go through
 * priceOn, which opens a batch and meets every missing price with the fixture's answer while
 * logging the question. The current-price cases move the clock, run the update and read the list
 * row back.
 */
#include "daemon/prices/current_price.hpp"
#include "daemon/prices/dated_price.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/shop/shop_test.hpp"

namespace noctar {
namespace {

using seed::dollarList;
using seed::pesoList;

struct DatedPrice : ShopTest {
    Decimal priceOn(QDate date, int list = pesoList, int currency = nationalCurrency, qint64 product = 100) {
        TestBatch batch(context, [this](const MissingPrice& question) {
            asked.push_back(question);
            return answer;
        });
        return priceOnDate(batch.memory(), list, product, currency, date);
    }

    // Questions pile up over the calls of one test, so a case that expects none has to be checked
    // before one that asks.
    std::vector<MissingPrice> asked;
    // While this is blank, a price that has to be asked for comes out as 0.
    UnitPrice answer;
};

TEST_F(DatedPrice, IsTheNewestNotAfterTheDateForOneUnit) {
    // A price covers Upre_venta units: 60 / 12 = 5 until the 19th, 72 / 12 = 6 from the 20th. In
    // dollars at 40 pesos, 6 becomes 0.15.
    shop.product(100).priceFrom({2026, 1, 10}, 60).priceFrom({2026, 1, 20}, 72).listed({{PRODPR.Upre_venta, 12}});
    EXPECT_EQ(priceOn({2026, 1, 19}), 5);
    EXPECT_EQ(priceOn({2026, 1, 20}), 6);
    EXPECT_EQ(priceOn(today, pesoList, dollarCurrency), 0.15_dec);
    EXPECT_EQ(priceOn(today.addDays(1), pesoList, dollarCurrency), 0) << "yesterday's rate will not do";
    EXPECT_TRUE(asked.empty());
}

TEST_F(DatedPrice, ComesFromTheAssociatedListWhenTheListHasNoneToGive) {
    shop.product(100).inList(dollarList).price(2);
    // The 2 dollars of the other list are 80 pesos at 40, so 80 below means that the peso list was
    // passed over.
    shop.priceList(pesoList).fallsBackOn(dollarList);
    EXPECT_EQ(priceOn(today), 80) << "not in the list";

    shop.product(100).price(50).priceFrom(today, 0);
    EXPECT_EQ(priceOn(today), 80) << "withdrawn by a price of 0";

    shop.product(100).priceFrom(today, 50).listed({{PRODPR.Upre_venta, 0}});
    EXPECT_EQ(priceOn(today), 80) << "a price for no units";

    // With the units back at 1, only the kind of the list can still rule out the 50.
    shop.product(100).listed({{PRODPR.Upre_venta, 1}});
    shop.priceList(pesoList).set(LISTA.ListaTipo, PriceListKind::Purchase);
    EXPECT_EQ(priceOn(today), 80) << "a supplier's list";
}

TEST_F(DatedPrice, IsAskedForWhenMissingUnlessTheProductIsUnknown) {
    EXPECT_EQ(priceOn(today), 0);
    EXPECT_TRUE(asked.empty());

    shop.product(100);
    EXPECT_EQ(priceOn(today), 0);
    // A listed price of 0 is asked for too, but with listed set; 3 dollars at 40 pesos give 120.
    shop.product(100).price(0);
    answer = {3, dollarCurrency};
    EXPECT_EQ(priceOn(today), 120);

    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0], (MissingPrice{pesoList, 100, today, nationalCurrency}));
    EXPECT_FALSE(asked[0].listed);
    EXPECT_TRUE(asked[1].listed);
}

struct CurrentPrice : ShopTest {
    std::pair<Decimal, QDate> stored(qint64 product) {
        // VigFecha holds the date of the next price change, and is blank when none is to come.
        const db::Row row = db.findOrBlank(PRODPR, pesoList, product);
        return {row[PRODPR.Precio_vig], row[PRODPR.VigFecha]};
    }
    void wakeAt(QDate day, QTime time) { clock.set({day, time}); }
};

TEST_F(CurrentPrice, FollowsTheDatedPricesAndStaysWhileNoneIsInForce) {
    const QDate april(2026, 4, 1);
    const QDate may(2026, 5, 1);
    shop.product(100).priceFrom(april, 120).priceFrom(may, 130).listed({{PRODPR.Precio_vig, 99}});
    for (const auto& [day, price, next] : {std::tuple{today, 99, april}, {april, 120, may}, {may, 130, QDate()}}) {
        wakeAt(day, {3, 0});
        prices::fixCurrentPrice(context, pesoList, 100);
        EXPECT_EQ(stored(100), std::pair(Decimal(price), next));
    }
}

TEST_F(CurrentPrice, NightRefreshCatchesUpOnNightsThatWereMissed) {
    shop.product(100).price(10).priceFrom(today.addDays(1), 11);
    // The blank VigFecha gives no sign of a change to come, yet the refresh must still find the
    // 22.
    shop.product(200).price(20).priceFrom(today.addDays(4), 22).listed({{PRODPR.VigFecha, QDate()}});
    shop.product(300).price(30).priceFrom(today.addDays(6), 33);
    // Five days on, the prices of days 1 and 4 are overtaken, while that of day 6 is still ahead.
    wakeAt(today.addDays(5), {3, 0});
    refreshOvertakenPrices(context, [] { return false; });
    EXPECT_EQ(stored(100).first, 11);
    EXPECT_EQ(stored(200).first, 22);
    EXPECT_EQ(stored(300).first, 30);
}

TEST_F(CurrentPrice, NightRefreshFinishesThePriceInHandWhenCancelledOrLate) {
    const auto refreshedAt = [&](QTime time, bool cancelled) {
        // Each call puts the stored price back to 1, so the count sees only what this refresh
        // changed.
        for (const int product : {100, 200})
            shop.product(product).priceFrom(today, 7).listed({{PRODPR.Precio_vig, 1}});
        wakeAt(today, time);
        refreshOvertakenPrices(context, [&] { return cancelled; });
        return db.from(PRODPR).where(PRODPR.Precio_vig == 7).count();
    };
    // Half past five sharp is still in time. One second later, or when cancelled, the first price
    // is finished and the second left.
    EXPECT_EQ(refreshedAt({5, 30, 0}, false), 2);
    EXPECT_EQ(refreshedAt({5, 30, 1}, false), 1);
    EXPECT_EQ(refreshedAt({3, 0}, true), 1);
}

} // namespace
} // namespace noctar
