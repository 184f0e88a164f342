/*
 * Stores orders that wait to be paid, takes them into a sale under way, and checks what is copied,
 * priced again, left out or refused. A test builds an order with order() and ends the chain with
 * waiting(), whose key it gives to take(). The fixture's sale is carried from one take() to the
 * next, so lines add up and earlier calls decide where later lines stand. Results are read back
 * from the stored lines and statuses as well as from the PickUp that is returned.
 */
#include "pos/sale/orders/order_pick_up.hpp"

#include "pos/sale/orders/waiting_orders.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr int member = 1001;

struct OrderPickUp : TillTest {
    // The order belongs to the vendor's own session, not the one the till is logged in with, so a
    // test can tell whose vendor a copied line carries.
    StoredSale order() { return StoredSale(till, shop.session(staff::vendor).key(), "PEDI").to(member); }

    PickUp take(const DocumentKey& key) {
        // An empty std::function throws when it is called, so a test that sets no
        // whenAskedForPrice fails if a price is asked for where none should be.
        return takeOrderIntoSale(till, key, sale, [this](const QString&, int) { return whenAskedForPrice(); });
    }

    /// "product: quantity x net price, list".
    QStringList prices() {
        QStringList lines;
        for (const SaleLine& line : linesOf(till, sale.key))
            lines << QString("%1: %2 x %3, list %4")
                         .arg(QString::number(line.product), line.quantity.toString(), line.price.toString(),
                              QString::number(line.priceList));
        return lines;
    }

    // The sale starts without a number. The first order that is taken numbers it, as TICKAA 1 in
    // these tests, and a refusal before that must leave it unnumbered.
    Sale sale{{{"TICK"}, seed::mainBranch}, {.customer = member, .priceList = seed::pesoList}};
    std::function<std::optional<Decimal>()> whenAskedForPrice;
};

// Of six lines three are copied: the voided, the rounding and the gift line stay behind. The
// copies do not keep the order's sequence: product 6 comes first, then product 1, then the
// collection.
TEST_F(OrderPickUp, CopiesTheLiveLinesForTheirVendorOnce) {
    const DocumentKey bill{"OCOBAA", 5};
    const Service table{.waiter = 3, .table = 4};
    const DocumentKey key =
        order()
            .line({.product = 1, .price = 10, .bonus = 5, .profile = cashProfile, .discount = 2, .service = table})
            .line({.kind = LineKind::Voided, .product = 2})
            .line({.kind = LineKind::Rounding, .product = 3})
            .line({.kind = LineKind::Gift, .product = 4})
            .line({.kind = LineKind::OrderCollection, .product = 5, .profile = cashProfile, .source = bill})
            .line({.product = 6, .profile = 77, .discount = 2, .surcharge = 3})
            .waiting();
    const QDateTime stamp = storedHeader(till, key).stamp;
    // Ten minutes pass so that a header stamped again by the pick-up would differ from the stamp
    // read above.
    clock.set(clock.now().addSecs(600));

    EXPECT_FALSE(take(key).refusal);
    EXPECT_EQ(take(key).refusal, Refusal::OrderAlreadyTaken);

    const SaleLines lines = linesOf(till, {"TICKAA", 1});
    ASSERT_EQ(lineKindsOf(till, sale.key), "VVI");
    EXPECT_EQ(sale.lastLine, 3);
    EXPECT_THAT(std::tuple(lines[0].product, lines[0].profile, lines[0].discount, lines[0].surcharge),
                testing::FieldsAre(6, 0, 0, 0)); // its profile no longer exists
    // Bonus and discount are applied one after the other: 10 x 0.95 = 9.50, and 9.50 x 0.98 =
    // 9.31. Added together as 7 % they would give 9.30.
    EXPECT_EQ(lines[1].value().amount(), 9.31_dec);
    EXPECT_EQ(lines[1].service, table);
    EXPECT_EQ(lines[1].vendor, staff::vendor);
    // A product line points back to the order it came from, while a collection line keeps the bill
    // that it collects.
    EXPECT_EQ(lines[1].source, key);
    EXPECT_EQ(lines[2].source, bill);
    EXPECT_EQ(statusOf(till, key), SaleStatus::PickedUp);
    EXPECT_EQ(storedHeader(till, key).stamp, stamp);

    // With this setting at "V" a gift is carried over, and keeps its discount of 100 although its
    // profile 77 does not exist. It lands at index 3, behind the three lines already copied.
    shop.setting("Promociones", "V");
    take(order().line({.kind = LineKind::Gift, .product = 4, .profile = 77, .discount = 100}).waiting());
    EXPECT_EQ(linesOf(till, sale.key).at(3).discount, 100);
}

// A line keeps its price of 100 when its list is the sale's own (3), the one that list falls back
// on (1) or none (0). From list 4 it is priced again: product 1 at the wholesale 80, and product 2
// by its promotion, where 244 with 22 % VAT is 200 net, or 50 for each of the four. The gift is
// left as it was, at 0 and on list 4.
TEST_F(OrderPickUp, PricesAgainOnlyWhatCameFromAnotherList) {
    constexpr int wholesale = 3;
    constexpr int other = 4;
    shop.priceList(wholesale).fallsBackOn(seed::pesoList);
    sale.buyer.priceList = wholesale;
    shop.product(1).price(90).inList(wholesale).price(80);
    shop.product(2).price(70).promotable();
    shop.promotion(2).offers(4, 244, 61);

    StoredSale stored = order();
    for (const int list : {wholesale, seed::pesoList, 0, other})
        stored.line({.product = 1, .price = 100, .priceList = list});
    stored.line({.product = 3, .price = 100, .priceList = other});
    stored.line({.product = 1, .currency = dollarCurrency, .price = 2, .priceList = other});
    stored.line({.product = 2, .quantity = 4, .price = 100, .priceList = other});
    shop.setting("Promociones", "V");
    stored.line({.kind = LineKind::Gift, .product = 1, .profile = cashProfile, .priceList = other});

    // The fifth line has a product that is given no price here, and the sixth is in dollars from a
    // foreign list. Both are named to the operator and dropped, yet the order still counts as
    // picked up.
    EXPECT_EQ(take(stored.waiting()).linesLeftOut, 2);
    EXPECT_THAT(prices(), ElementsAre("1: 1 x 100, list 3", "1: 1 x 100, list 1", "1: 1 x 100, list 0",
                                      "1: 1 x 80, list 3", "2: 4 x 50, list 1", "1: 1 x 0, list 4"));
    EXPECT_THAT(person.shown, ElementsAre("La línea   5 no pudo ser levantada debido a un problema con el producto",
                                          HasText("  6 ")));
    EXPECT_EQ(statusOf(till, stored.entered()), SaleStatus::PickedUp);
}

TEST_F(OrderPickUp, AnOrderTakenWhileThePriceIsTypedAddsNothing) {
    shop.setting("PrecioCero", "N");
    shop.product(1).price(0);
    // List 4 is not the sale's, so the line has to be priced again; the product's own price is 0,
    // which brings up the question.
    const DocumentKey key = order().line({.product = 1, .price = 5, .priceList = 4}).waiting();
    whenAskedForPrice = [&] {
        // The question may stay open as long as the operator likes, so no transaction may be held
        // meanwhile. That lets another till take the order, and its status has to be looked at
        // again after the answer.
        EXPECT_FALSE(db.inTransaction());
        db.from(KVENTA).update({{KVENTA.kvenstatus, SaleStatus::PickedUp}});
        return Decimal(122);
    };

    EXPECT_EQ(take(key).refusal, Refusal::OrderAlreadyTaken);
    // The lost order must not use up a ticket number either.
    EXPECT_FALSE(sale.key.isNumbered());
}

TEST_F(OrderPickUp, AnOrderThatTheSaleCannotHoldKeepsWaiting) {
    const DocumentKey key = order().sells(1, 1, 10).sells(2, 1, 10).waiting();
    // Room is left for one line and the order has two, so it is refused whole instead of being cut
    // short.
    sale.lastLine = mostTicketLines - 1;
    EXPECT_EQ(take(key).refusal, Refusal::OrderTooLong);

    sale.lastLine = 0;
    // Without a range the ticket cannot be numbered. This is told by numberingFailed, not by a
    // refusal, and the order can be taken later.
    shop.withoutRanges("TICK");
    EXPECT_TRUE(take(key).numberingFailed);
    EXPECT_EQ(statusOf(till, key), SaleStatus::OrderWaiting);
    // These are the order's own two lines; no copy was left behind.
    EXPECT_EQ(db.from(KVENTA1).count(), 2);
}

TEST_F(OrderPickUp, AnOrderThatTakesTheSalePastWhatItsTotalHoldsKeepsWaiting) {
    // A sale's total is written to twelve figures with two decimals: at most 9.999.999.999,99.
    const DocumentKey first = order().sells(1, 5, 900'000'000).waiting(); // 5.490.000.000,00 with its VAT
    const DocumentKey second = order().sells(1, 4, 900'000'000).sells(2, 1, 900'000'000).waiting();
    EXPECT_FALSE(take(first).refusal);
    EXPECT_EQ(take(second).refusal, Refusal::AmountTooLarge);
    EXPECT_EQ(statusOf(till, second), SaleStatus::OrderWaiting);
    EXPECT_EQ(linesOf(till, sale.key).size(), 1) << "the sale has taken none of its lines";

    const DocumentKey small = order().sells(1, 1, 10).waiting();
    EXPECT_FALSE(take(small).refusal) << "and takes an order that fits";
}

// Each collection order becomes one line of product 999999 with quantity 1, whatever column its
// amount stands in. The clock moves only after the others are taken, so that the date alone is
// what refuses the last one.
TEST_F(OrderPickUp, ACollectionOrderBecomesOneLineOnItsOwnDay) {
    shop.takesCollections();
    const DocumentKey pesos = storeCollectionOrder(till, 1, member, 500);
    const DocumentKey inDollarColumn = storeCollectionOrder(till, 2, member, 4100, dollarCurrency);
    // With 100 in kvenpagous the line is for 100 and not for the 4100 also stored. The third order
    // has nothing put there, and its 30 is taken as it stands.
    db.from(KVENTA).key("OCOBAA", 2).update({{KVENTA.kvenpagous, 100}});
    const DocumentKey inPesoColumn = storeCollectionOrder(till, 3, member, 30, dollarCurrency);
    const DocumentKey late = storeCollectionOrder(till, 4, member, 1);

    for (const DocumentKey& key : {pesos, inDollarColumn, inPesoColumn})
        take(key);
    EXPECT_EQ(take(pesos).refusal, Refusal::OrderAlreadyTaken);
    EXPECT_EQ(take({"OCOBAA", 9}).refusal, Refusal::NoSuchOrder);
    clock.set(clock.now().addDays(1));
    EXPECT_EQ(take(late).refusal, Refusal::OrderNotOfToday);

    EXPECT_THAT(prices(), ElementsAre("999999: 1 x 500, list 1", "999999: 1 x 100, list 1", "999999: 1 x 30, list 1"));
    EXPECT_EQ(lineKindsOf(till, sale.key), "III");
    EXPECT_EQ(statusOf(till, pesos), SaleStatus::PickedUp);
    EXPECT_EQ(statusOf(till, late), SaleStatus::OrderWaiting);
}

// One peso line among dollar lines makes the whole order a peso order. Voided lines do not count,
// so an order with nothing else has no currency and gives 0.
TEST_F(OrderPickUp, AnOrderIsInPesosWhenAnyLiveLineIs) {
    const auto currencyOf = [&](const DocumentKey& key) { return orderCurrency(till, storedHeader(till, key)); };
    const SaleLine dollars{.currency = dollarCurrency};
    const SaleLine voided{.kind = LineKind::Voided};

    EXPECT_EQ(currencyOf(order().line(dollars).line({}).line(dollars).waiting()), nationalCurrency);
    EXPECT_EQ(currencyOf(order().line(dollars).line(voided).waiting()), dollarCurrency);
    EXPECT_EQ(currencyOf(order().line(voided).waiting()), 0);
    EXPECT_EQ(currencyOf(storeCollectionOrder(till, 1, member, 500)), nationalCurrency);
}

TEST_F(OrderPickUp, OfTwoTillsThatBothSawItWaitingOneWins) {
    SKIP_UNLESS_ON_SERVER();
    shop.setting("PrecioCero", "N");
    shop.product(1).price(0);
    // The first line opens the price dialog, where the two tills are held. The second needs no
    // question, and makes a full copy two lines long.
    const DocumentKey key = order().line({.product = 1, .priceList = 4}).sells(2, 1, 10).waiting();

    // Each stops at the price dialog, past its first look at the order, and both are let go together.
    const auto race = [&](const Channel& test) {
        // Each child has a connection and a till of its own, so that what decides between them is
        // the database and no shared object.
        db::Database connection(scratch.source());
        Till own(Context{connection, clock, settings, person, printer, random, "CAJA"});
        const PickUp outcome = takeOrderIntoSale(own, key, sale, [&](const QString&, int) {
            test.send("ready");
            test.receive();
            return Decimal(122);
        });
        test.send(outcome.refusal ? refusalText(*outcome.refusal) : "taken");
    };
    const ChildProcess first(race);
    const ChildProcess second(race);
    // Both must have reported before either is released; otherwise one might finish before the
    // other had seen the order waiting, and nothing would be raced.
    ASSERT_EQ(first.receive() + second.receive(), "readyready");
    first.send("go");
    second.send("go");

    // Which child wins is left to chance, so the answers are compared in any order.
    EXPECT_THAT((QStringList{first.receive(), second.receive()}),
                UnorderedElementsAre("taken", "La orden de cobro ya fue levantada"));
    // Two lines, both of ticket 1: the winner's copy, with nothing from the loser.
    EXPECT_THAT(db.from(KVENTA1).key("TICKAA").values(KVENTA1.kvennro), ElementsAre(1, 1));
}

} // namespace
} // namespace pos
