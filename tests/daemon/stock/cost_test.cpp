/*
 * Checks the unit cost that each criterion gives a product, and the stock on hand that some of
 * those costs rest on. A test writes a history of purchases, sales and inventories at given ages,
 * then asks for the cost as of a day and compares it with one worked out by hand. Several tests go
 * past the result to the work done: how many movements a search passes before it gives up, how
 * many statements it runs, and what one batch hands the next about searches that found no cost.
 * That record must be dropped as soon as a movement that can give a cost is written.
 */
#include "daemon/stock/cost.hpp"
#include "daemon/stock/movement_cost.hpp"
#include "daemon/stock/on_hand.hpp"
#include "schema/preferences.hpp"
#include "shop/costs/average_cost.hpp"
#include "tests/daemon/stock/stock_test.hpp"

namespace noctar {
namespace {

using enum costs::CostCriterion;
using testing::ElementsAre;
using testing::Pair;

struct Cost : StockTest {
    costs::UnitCost by(QStringView criterion, QStringView fallback = {}) {
        return unitCostUnder(memory(), {yerba, today, costs::costCriterion(criterion).value(),
                                        costs::costCriterion(fallback), seed::pesoList});
    }
    // A count of yerba in one depot. The default state, 2, is one that the stock is counted from,
    // as is 4; a count in state 1 is passed over.
    seed::RowBuilder count(int depot, QDate date, Decimal quantity, int state = 2) {
        return shop.put(INVFIS, {{INVFIS.Cod_deposi, depot},
                                 {INVFIS.InvFFch, date},
                                 {INVFIS.Cod_prod, yerba},
                                 {INVFIS.InvFCant, quantity},
                                 {INVFIS.InvFStat, state}});
    }
    // An inventory of all depots takes three rows: its heading, the quantity counted in depot 1,
    // and a row under allDepots that carries the average cost, in pesos and in dollars at 40. No
    // other depot gets a count, so the inventory leaves the others at nothing.
    void generalInventory(QDate date, Decimal quantity, Decimal cost) {
        shop.put(INVEFI, {{INVEFI.Cod_deposi, costs::allDepots}, {INVEFI.InvFFch, date}});
        count(1, date, quantity);
        count(costs::allDepots, date, quantity).set({{INVFIS.InvFPondMN, cost}, {INVFIS.InvFPondMC, cost / 40}});
    }
    void replacementValue(QDate from, Decimal dollars) {
        shop.put(VREPO, {{VREPO.Cod_prod, yerba},
                         {VREPO.VRepoFech, from},
                         {VREPO.VRepoMone, dollarCurrency},
                         {VREPO.VRepoImpo, dollars}});
    }
    // Sales are movements that give no purchase cost, so a run of them uses up the patience of a
    // search for one.
    void sellMany(int sales, QDate date) {
        db.transact([&] {
            for (int done = 0; done < sales; ++done)
                post(sale(1, date));
        });
    }
    // Without a range it adds up the depots on record; a range such as {2, 2} reaches a depot that
    // is not.
    Decimal onHand(QDate day, DepotRange depots = {}) { return stockOnHand(memory(), yerba, day, depots).quantity; }
};

TEST_F(Cost, ByEveryCriterionOnOneHistory) {
    // Older than the inventory, so it must weigh on neither the stock nor the average: the 10 on
    // hand are 10 + 10 - 14 + 4.
    post(purchase(50, 1, daysAgo(45)));
    generalInventory(daysAgo(40), 10, 4);
    post(purchase(10, 8, daysAgo(20))); // 20 at 6
    post(sale(14, daysAgo(15)));
    post(purchase(4, 16, daysAgo(10))); // 10 at (36 + 64) / 10
    // Tomorrow's purchase, like tomorrow's replacement value below, must not reach a cost asked
    // for today.
    post(purchase(9, 99, today.addDays(1)));
    replacementValue(today, 0.5_dec);
    replacementValue(today.addDays(1), 9);
    shop.product(yerba).price(24);

    EXPECT_EQ(by(u"UCOM"), pesos(16));
    EXPECT_EQ(by(u"FIFO"), pesos(11.2_dec)); // (4 × 16 + 6 × 8) / 10
    // The 0.5 dollars in force today, at 40.
    EXPECT_EQ(by(u"VREP"), pesos(20));
    EXPECT_EQ(by(u"PREC"), pesos(24));
    EXPECT_EQ(by(u"POND"), costs::UnitCost{}) << "our movements store no average";
    EXPECT_EQ(by(u"PROD"), costs::UnitCost{});
    EXPECT_EQ(by(u"ZZZZ"), costs::UnitCost{});

    // This preference has the average replayed from the history instead of read from the
    // movements, so POND now finds one. The last purchase does not depend on it.
    shop.put(SPRF, {{SPRF.SPrfCod, ownRow}, {SPRF.SPrfAbrDsc, "X"}});
    EXPECT_EQ(by(u"POND"), pesos(10));
    EXPECT_EQ(by(u"HIST"), pesos(10));
    EXPECT_EQ(by(u"UCOM"), pesos(16));
}

// The same cost is reached by two routes, straight from the stored movements and through the
// memory of a batch, and both have to agree with and without recomputing.
TEST_F(Cost, TheStoredMovementsAloneGiveWhatTheBooksGive) {
    shop.subfamily(1, 1).set(SUBFAM.Com_imputa, seed::accounts::dollarCash);
    post(purchase(10, 8, daysAgo(20)));
    post(sale(4, daysAgo(10)));
    post(purchase(10, 12, daysAgo(5)));
    for (const bool recomputed : {false, true}) {
        if (recomputed)
            shop.put(SPRF, {{SPRF.SPrfCod, ownRow}, {SPRF.SPrfAbrDsc, "X"}});
        for (const costs::CostCriterion criterion : {LastPurchase, Average}) {
            costs::StoredMovements stored(context);
            const costs::UnitCost cost = costs::costByCriterion(stored, yerba, criterion, today);
            EXPECT_EQ(cost, costByCriterion(memory(), yerba, criterion, today)) << recomputed;
            const bool found = recomputed || criterion == LastPurchase; // our movements store no average
            // Two empty costs are equal too, so the comparison above would pass if neither route
            // found anything. This tells where a cost must be found.
            EXPECT_EQ(cost.national > 0, found) << recomputed;
            EXPECT_EQ(cost.own, cost.dollars) << "the purchases are imputed to an account in dollars";
        }
    }
}

TEST_F(Cost, WithoutAReplacementValueFallsBack) {
    post(purchase(1, 8));
    shop.product(yerba).price(24);
    // With no replacement value on record the criterion gives nothing by itself, even though there
    // is a purchase at 8; only the fallback asked for supplies a cost.
    EXPECT_EQ(by(u"VREP"), costs::UnitCost{});
    EXPECT_EQ(by(u"VREP", u"PREC"), pesos(24));
    // A value of zero on record is another case than none: the criterion then takes the last
    // purchase, with no fallback asked.
    replacementValue(today, 0);
    EXPECT_EQ(by(u"VREP"), pesos(8));
}

TEST_F(Cost, OfTheLastPurchasePassesOverWhatIsNone) {
    post(purchase(1, 12, daysAgo(9)));
    post(movement(systems::stock, "TINGA", 1, 14, daysAgo(8)));
    post(purchase(1, 0, daysAgo(7)));
    // Newer than the 14 but of negative quantity, so it gives no cost, just as the purchase at
    // zero before it gives none.
    post(purchase(-1, 30, daysAgo(6)));
    post(sale(-1, daysAgo(5)));
    EXPECT_EQ(by(u"UCOM"), pesos(14));

    EXPECT_EQ(costByCriterion(memory(), yerba, LastImport, today), pesos(12));
    // Until this row marks the second movement as an import, the search for the last import passes
    // over its 14 and reaches the 12.
    shop.put(TRASIE, {{TRASIE.RasiTip, "TINGA"}, {TRASIE.RasiNro, 2}, {TRASIE.CarpTipo, "CIMP"}});
    EXPECT_EQ(costByCriterion(memory(), yerba, LastImport, today), pesos(14));
}

TEST_F(Cost, SearchGivesUpAfterSoManyMovements) {
    // Age of the purchase, sales that the search still passes, and age of those sales. The further
    // back the sales lie, the more of them it passes: 150 from yesterday, 300 from sixty days ago,
    // 450 from three hundred.
    const std::tuple<int, int, int> cases[] = {{60, 150, 1}, {300, 300, 60}, {700, 450, 300}};
    for (const auto& [purchaseAge, patience, salesAge] : cases) {
        // Each case needs a history of its own: the purchase of the one before is newer, 60 days
        // against 300, and would be found first.
        db.from(STKMOV).remove();
        post(purchase(1, 12, daysAgo(purchaseAge)));
        sellMany(patience, daysAgo(salesAge));
        EXPECT_EQ(by(u"UCOM").national, 12) << patience;
        // One sale more, the 151st in the first case, and the purchase behind them is no longer
        // reached.
        sellMany(1, daysAgo(salesAge));
        EXPECT_EQ(by(u"UCOM").national, 0) << patience;
    }
}

TEST_F(Cost, SearchThatGaveUpIsNotDoneAgainUntilSomethingCanGiveACost) {
    constexpr costs::CostCriterion lastPurchase = LastPurchase;
    post(purchase(1, 12, daysAgo(60)));
    sellMany(2000, today);
    TestBatch firstBatch(context);
    BatchMemory& first = firstBatch.memory();
    EXPECT_EQ(costByCriterion(first, yerba, LastPurchase, today), costs::UnitCost{})
        << "it gave up among today's sales";
    EXPECT_EQ(costByCriterion(first, yerba, LastImport, today), costs::UnitCost{});
    EXPECT_EQ(costByCriterion(first, yerba, Average, today), costs::UnitCost{});

    // Written after the first batch searched, but sales cannot give a cost, so what it found still
    // holds for the next batch.
    sellMany(5, today);
    // A list of one product calls the search for several products, the one whose statements are
    // counted here.
    const std::vector<qint64> alone{yerba};
    const auto statementsOf = [&](const auto& search) {
        const qint64 before = db.statementCount();
        search();
        return db.statementCount() - before;
    };
    TestBatch secondBatch(context);
    BatchMemory& second = secondBatch.memory();
    second.startFrom(first.costlessSearches(true));
    second.recomputesCosts(); // the preferences, which every batch reads once
    for (const costs::CostCriterion criterion : {LastPurchase, Average}) {
        EXPECT_LE(statementsOf([&] {
                      EXPECT_THAT(costByCriterion(second, alone, criterion, today),
                                  ElementsAre(Pair(yerba, costs::UnitCost{})));
                  }),
                  1)
            << "nothing that can give a cost was written since, and the newest date that could was searched alone";
    }
    EXPECT_GT(statementsOf([&] {
                  EXPECT_THAT(costByCriterion(second, alone, LastPurchase, today.addDays(1)),
                              ElementsAre(Pair(yerba, costs::UnitCost{})));
              }),
              2)
        << "another day is another search";

    TestBatch takenBackBatch(context);
    BatchMemory& takenBack = takenBackBatch.memory();
    // False stands for a batch that was taken back: its own search, for tomorrow, is dropped,
    // while today's, which it had received from the first batch, stays.
    takenBack.startFrom(second.costlessSearches(false));
    EXPECT_FALSE(takenBack.searchedWithoutCost(yerba, today.addDays(1), lastPurchase))
        << "what a batch taken back found is forgotten with it";
    takenBack.rememberSearchWithoutCost(yerba, today.addDays(2), lastPurchase);
    takenBack.takeBackSale();
    EXPECT_FALSE(takenBack.searchedWithoutCost(yerba, today.addDays(2), lastPurchase)) << "and so with a savepoint's";
    EXPECT_TRUE(takenBack.searchedWithoutCost(yerba, today, lastPurchase));

    TestBatch buyingBatch(context);
    BatchMemory& buying = buyingBatch.memory();
    buying.startFrom(second.costlessSearches(true));
    postStockMovement(buying, movement(systems::sales, "FCDOTAA", 1, 99)); // a customer's return, which is no purchase
    EXPECT_TRUE(buying.searchedWithoutCost(yerba, today, lastPurchase));
    postStockMovement(buying, purchase(1, 15));
    EXPECT_FALSE(buying.searchedWithoutCost(yerba, today, lastPurchase));
    // A purchase of today would also be met by a search from a later day, so tomorrow's entry has
    // to go along with today's.
    EXPECT_FALSE(buying.searchedWithoutCost(yerba, today.addDays(1), lastPurchase));
    EXPECT_THAT(costByCriterion(buying, alone, LastPurchase, today), ElementsAre(Pair(yerba, pesos(15))));
}

TEST_F(Cost, OfABatchTakesTwoStatementsWhateverTheReturnsSinceThePurchase) {
    post(purchase(1, 12, daysAgo(5)));
    for (const int cost : {97, 98, 99})
        post(movement(systems::sales, "FCDOTAA", 1, cost)); // customers' returns today, which are no purchases
    TestBatch searchingBatch(context);
    BatchMemory& searching = searchingBatch.memory();
    searching.recomputesCosts(); // the preferences, which every batch reads once
    const qint64 before = db.statementCount();
    EXPECT_THAT(costByCriterion(searching, std::vector<qint64>{yerba}, LastPurchase, today),
                ElementsAre(Pair(yerba, pesos(12))));
    // There are three returns to pass, so a statement for each of them would break this limit.
    EXPECT_LE(db.statementCount() - before, 2);
}

TEST_F(Cost, SearchThatFoundNoCostAmongFewMovementsIsNotDoneAgain) {
    // Far fewer than the 150 at which a search gives up: this one ends because the history does,
    // and that has to be remembered too.
    sellMany(20, today);
    const std::vector<qint64> alone{yerba};
    TestBatch firstBatch(context);
    BatchMemory& first = firstBatch.memory();
    EXPECT_THAT(costByCriterion(first, alone, LastPurchase, today), ElementsAre(Pair(yerba, costs::UnitCost{})));
    TestBatch secondBatch(context);
    BatchMemory& second = secondBatch.memory();
    second.startFrom(first.costlessSearches(true));
    second.recomputesCosts();
    const qint64 before = db.statementCount();
    EXPECT_THAT(costByCriterion(second, alone, LastPurchase, today), ElementsAre(Pair(yerba, costs::UnitCost{})));
    EXPECT_LE(db.statementCount() - before, 1) << "it went back through every window, and nothing since can give one";
}

TEST_F(Cost, SearchOfAProductWithoutARecentPurchaseFindsAnOlderOneBeforeItGivesUp) {
    post(purchase(1, 12, daysAgo(60)));
    sellMany(100, today);
    BatchMemory& searching = memory();
    EXPECT_EQ(costByCriterion(searching, yerba, LastPurchase, today), pesos(12));
    // Only a search without a result may be remembered; an entry here would hide the purchase from
    // later batches.
    EXPECT_FALSE(searching.searchedWithoutCost(yerba, today, LastPurchase));
}

TEST_F(Cost, StoredAverageIsTheNewestPositiveOne) {
    for (const int age : {70, 50, 3})
        post(sale(1, daysAgo(age)));
    // The averages become 10 and 20, the movement's number by ten. The newest sale keeps none, so
    // the search has to go past it to the 20.
    db.from(STKMOV).where(STKMOV.StkMFech < daysAgo(3)).update({{STKMOV.StkMCMNPon, STKMOV.StkMNro * 10}});
    EXPECT_EQ(by(u"POND").national, 20);
}

TEST_F(Cost, WithinADateTheLastDocumentComesFirst) {
    post(purchase(1, 7, daysAgo(20)));
    post(purchase(1, 10, daysAgo(3)));
    post(purchase(1, 12, daysAgo(3)));
    post(movement(systems::sales, "FCDOTAA", 1, 99, daysAgo(3))); // a customer's return, which is no purchase
    EXPECT_EQ(by(u"UCOM"), pesos(12));

    db.from(STKMOV).update({{STKMOV.StkMCMNPon, STKMOV.StkMNro * 10}});
    // The return was the fourth movement posted, hence 40; the last purchase, the third, would
    // give 30.
    EXPECT_EQ(by(u"POND").national, 40) << "the return is placed before that date's purchases";
}

TEST_F(Cost, OfSeveralProductsAtOnceIsWhatEachAloneWouldGet) {
    constexpr qint64 tea = 101;
    constexpr qint64 mate = 102;
    constexpr qint64 coffee = 103;
    shop.product(tea, "TE");
    shop.product(mate, "MATE");
    shop.product(coffee, "CAFE");
    const auto of = [](qint64 product, StockMovement movement) {
        movement.product = product;
        return movement;
    };
    post(purchase(1, 10, daysAgo(4)));
    post(purchase(1, 12, daysAgo(4)));
    post(movement(systems::sales, "FCDOTAA", 1, 99, daysAgo(4))); // a customer's return, which is no purchase
    post(of(tea, purchase(1, 8, daysAgo(4))));
    post(of(tea, purchase(1, 9, daysAgo(3))));
    post(of(tea, purchase(1, 0, daysAgo(2)))); // the newest purchase gives no cost, and the one before does
    post(of(mate, purchase(1, 5, daysAgo(60))));
    post(of(mate, sale(1, daysAgo(2))));

    const std::vector<qint64> products{yerba, tea, mate, coffee};
    // Coffee has no movements at all and still gets its entry, with an empty cost.
    EXPECT_THAT(costByCriterion(memory(), products, LastPurchase, today),
                ElementsAre(Pair(yerba, pesos(12)), Pair(tea, pesos(9)), Pair(mate, pesos(5)),
                            Pair(coffee, costs::UnitCost{})));

    db.from(STKMOV).where(STKMOV.Cod_prod == yerba).update({{STKMOV.StkMCMNPon, STKMOV.StkMNro * 10}});
    EXPECT_THAT(costByCriterion(memory(), products, Average, today),
                ElementsAre(Pair(yerba, costs::UnitCost{.national = 30}), Pair(tea, costs::UnitCost{}),
                            Pair(mate, costs::UnitCost{}), Pair(coffee, costs::UnitCost{})))
        << "the return is placed before that date's purchases";
}

TEST_F(Cost, FifoTakesTheNewestPurchasesAndValuesTheUncoveredRestAtNothing) {
    shop.dollar(daysAgo(400)).official(40);
    post(purchase(50, 8, daysAgo(400)));
    post(purchase(20, 10, today.addMonths(-1)));
    post(sale(-7, daysAgo(3)));
    post(purchase(10, 10, daysAgo(2)));
    // 10 at 10, 20 at 10 and 10 of the 50 at 8 make 380, over 40.
    EXPECT_EQ(costs::newestPurchasesCost(memory(), yerba, today, 40), pesos(9.5_dec));
    // The purchases cover 80 of the 100 and are worth 700; the other 20 add nothing but still
    // divide, which gives 7.
    EXPECT_EQ(costs::newestPurchasesCost(memory(), yerba, today, 100), pesos(7));
    // With no stock to cover, the cost is that of the newest purchase.
    EXPECT_EQ(costs::newestPurchasesCost(memory(), yerba, today, -1), pesos(10));
}

TEST_F(Cost, AverageRestartsAtTheLastPurchaseOnceStockRunsOut) {
    generalInventory(daysAgo(9), 10, 4);
    // On the day of the inventory itself, so the count of 10 at 4 stands and these 99 do not
    // enter.
    post(purchase(99, 99, daysAgo(9)));
    post(purchase(10, 5, daysAgo(8)));
    post(movement(systems::stock, "TMOV", 5, 50, daysAgo(7)));
    post(sale(30, daysAgo(6)));
    post(purchase(10, 6, daysAgo(5)));
    post(purchase(5, 12, daysAgo(4)));
    post(sale(5, daysAgo(4))); // replayed before that day's purchase

    // Age, quantity and average at the end of each day. The purchase at 5 gives (40 + 50) / 20 =
    // 4.5, and the 5 units of TMOV add quantity without moving it. The sale of 30 leaves -5, and
    // the average becomes the last purchase's 5. On the last day the sale empties the stock first,
    // so the purchase sets 12; in the other order it would be (30 + 60) / 10 = 9.
    const std::tuple<int, int, Decimal> expected[] = {{9, 10, 4}, {8, 20, 4.5_dec}, {7, 25, 4.5_dec},
                                                      {6, -5, 5}, {5, 5, 6},        {4, 5, 12}};
    for (const auto& [age, quantity, average] : expected) {
        const costs::StockValuation valuation = costs::replayAverageCost(db, yerba, daysAgo(age));
        EXPECT_EQ(valuation.stock.quantity, quantity) << age;
        EXPECT_EQ(valuation.average, (costs::PesosAndDollars{average, average / 40})) << age;
    }
}

TEST_F(Cost, StockIsCountedFromTheLastInventory) {
    post(purchase(20, 1, daysAgo(9)));
    post(sale(1, daysAgo(7)));
    post(sale(2, daysAgo(3)));
    count(2, daysAgo(8), 100);
    EXPECT_EQ(onHand(today), 17) << "depot 2 is not on record";
    EXPECT_EQ(onHand(today, {2, 2}), 100);
    EXPECT_EQ(stockOnHand(memory(), 555, today), costs::OnHand{});

    shop.salesDepot(2);
    count(1, daysAgo(7), 15, 4);
    count(1, daysAgo(6), 99, 1);
    // Depot 2 now adds its 100. Depot 1 has 15 less the 2 sold three days ago: the sale on the day
    // of the count is already in it, and the later count of 99, in state 1, is ignored.
    EXPECT_EQ(onHand(today), 113);

    generalInventory(daysAgo(5), 30, 1);
    EXPECT_EQ(onHand(daysAgo(5)), 30) << "depot 2 had no count in it";
    generalInventory(today, 7, 1);
    // The 30 of five days ago less the 2 sold since. That earlier inventory was itself used on its
    // own day above, when no other general one came before it.
    EXPECT_EQ(onHand(today), 28) << "the day's own inventory yields to an earlier one";
    EXPECT_EQ(onHand(today.addDays(1)), 7);
}

} // namespace
} // namespace noctar
