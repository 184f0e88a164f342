/*
 * Posts stock movements through the StockTest fixture and reads the stored rows back from the
 * database. post() runs a movement in a new batch and returns the first row found under its
 * system, type and number, or a blank row when nothing was stored. The builders number documents
 * from 1 within a test, so the order of the calls decides which number a document gets. Lots adds
 * a lot, a pallet and allocation rows, which must be in place before the movement that they belong
 * to is posted.
 */
#include "daemon/stock/transfer.hpp"
#include "schema/documents.hpp"
#include "shop/costs/movement_kinds.hpp"
#include "tests/daemon/stock/stock_test.hpp"

namespace noctar {
namespace {

using Movement = StockTest;

TEST_F(Movement, OfASaleIsStoredOnceWithItsOrderAndItsPriceInThreeCurrencies) {
    StockMovement sold = sale(2);
    sold.document.number = 123;
    sold.line = 2;
    post(sold);
    const db::Row row = post(sold);

    EXPECT_EQ(db.from(STKMOV).count(), 1);
    // The quantity of a sale is negative and the depot closes the key. Posting the same key twice
    // leaves one row.
    EXPECT_EQ(row.key(), (std::vector<Value>{"VEN", "FCDOTAA", 123, 77, 2, 1}));
    EXPECT_EQ(row[STKMOV.StkMLogCan], -2);
    EXPECT_EQ(row[STKMOV.StkMOriCan], 4'999'876.997_dec);
    // Fixed-width sort text: date, rank, number in seven places, line in three. Changing a width
    // breaks the sorting and the rank test, which reads position 9.
    EXPECT_EQ(row[STKMOV.StkmOrden], "20260316 4    123  2");
    EXPECT_EQ(costs::costOf(row), (costs::UnitCost{150, 150, 3.75_dec}));
}

TEST_F(Movement, IsCostedInTheCurrencyOfTheStockAccountAndAtZeroWithoutARate) {
    shop.subfamily(1, 1).set(SUBFAM.Com_imputa, seed::accounts::dollarCash);
    // Pesos, account currency, dollars: 150 / 40 = 3.75, and the account is now in dollars.
    EXPECT_EQ(costs::costOf(post(sale(1))), (costs::UnitCost{150, 3.75_dec, 3.75_dec}));

    // The oldest rate is 90 days old, so 200 days ago has none: the peso cost becomes 0 instead of
    // failing.
    StockMovement inDollars = sale(1, daysAgo(200));
    inDollars.currency = dollarCurrency;
    EXPECT_EQ(costs::costOf(post(inDollars)), (costs::UnitCost{0, 150, 150}));
}

TEST_F(Movement, IsRankedWithinItsDayBySystemAndSign) {
    const std::tuple<const char*, const char*, int, char> cases[] = {
        {"COM", "FCOM", 1, '9'},  {"COM", "NCOM", -1, '8'}, {"STK", "TING", 1, '7'},
        {"STK", "TMOV", 1, '6'},  {"STK", "TEGR", -1, '5'}, {"VEN", "FCDOT", -1, '4'},
        {"VEN", "NCDOT", 1, '3'}, {"STI", "TINV", -1, '2'}, {"STI", "TINV", 1, '1'},
    };
    for (const auto& [system, type, quantity, rank] : cases)
        EXPECT_EQ(post(movement(system, type, quantity, 10))[STKMOV.StkmOrden].at(9).toLatin1(), rank) << type;
    // All the movements were built with account 77, yet the depot transfer is stored with 1.
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.StkMCuen == 1).values(STKMOV.StkMTipo), std::vector<QString>{"TMOV"});
}

TEST_F(Movement, OfAProductThatIsNotStockedIsKeptOnlyWhenItIsCosted) {
    shop.subfamily(1, 1).keepsStock(false);
    post(sale(1));
    EXPECT_FALSE(db.from(STKMOV).exists());

    shop.subfamily(1, 1).set(SUBFAM.CstActua, true);
    // Costed but not stocked: the row is kept, with rank 0 in place of the 4 of a sale.
    EXPECT_THAT(post(sale(1))[STKMOV.StkmOrden], HasText("20260316 0"));
}

TEST_F(Movement, OfABoxMovesTheUnitsThatItHolds) {
    shop.subfamily(1, 2).keepsStock(false);
    shop.product(112).in(1, 2).set({{PRODUC.ProdMult, yerba}, {PRODUC.ProdFactor, 12}});

    StockMovement boxes = movement(systems::sales, "FCDOTAA", -3, 120);
    boxes.product = 112;
    const db::Row sold = post(boxes);
    EXPECT_EQ(sold[STKMOV.Cod_prod], yerba);
    // 3 boxes of 12 are 36 units, and 120 a box is 10 a unit.
    EXPECT_EQ(sold[STKMOV.StkMLogCan], -36);
    EXPECT_EQ(sold[STKMOV.StkMPrec], 10);

    boxes = purchase(3, 120);
    boxes.product = 112;
    // On this purchase the 30 packages replace the factor: 30 units come in, not 36, and each
    // costs 3 * 120 / 30 = 12.
    boxes.packages = 30;
    const db::Row bought = post(boxes);
    EXPECT_EQ(bought[STKMOV.StkMLogCan], 30);
    EXPECT_EQ(costs::costOf(bought), pesos(12));

    shop.product(112).set(PRODUC.ProdMult, 999);
    // A new line gives the movement a key of its own, so the count would rise if it were stored.
    boxes.line = 2;
    post(boxes);
    EXPECT_EQ(db.from(STKMOV).count(), 2) << "a multiple of a product that is gone moves nothing";
}

TEST_F(Movement, OfANoteTakesTheCostAndThePlaceOfTheDocumentThatItCorrects) {
    post(sale(2, daysAgo(3)));
    // The note gets number 2 because the sale took 1. This link must exist before the note is
    // posted.
    shop.put(
        DOCUME,
        {{DOCUME.DocuTip, "NCDOTAA"}, {DOCUME.DocuNro, 2}, {DOCUME.DocuAfcTip, "FCDOTAA"}, {DOCUME.DocuAfcNro, 1}});
    const db::Row returned = post(movement(systems::sales, "NCDOTAA", 1, 999));
    EXPECT_EQ(costs::costOf(returned), pesos(150));
    EXPECT_EQ(returned[STKMOV.StkMPrec], 0);
    // Date, rank and number are those of the sale. 999 in the line's place sorts the note after
    // the sale's own line.
    EXPECT_EQ(returned[STKMOV.StkmOrden], "20260313 4      1999");
}

TEST_F(Movement, OnlyALaterPurchaseMovesTheLastPurchaseDate) {
    post(purchase(1, 10, daysAgo(5)));
    post(purchase(1, 10, daysAgo(9)));
    // Dated today, so a date check alone would let it through: a negative purchase must not count,
    // nor may the returned sale below.
    post(purchase(-1, 10));
    post(sale(-1));
    EXPECT_EQ(db.from(PRODUC).key(yerba).value(PRODUC.ProdUCOMFe), daysAgo(5));
}

TEST_F(Movement, OfFreeCratesIsCountedAgainstTheCustomer) {
    shop.subfamily(1, 1).set(SUBFAM.SFamTipo, "CJ");
    post(movement(systems::sales, "FCDOTAA", -5, 0));
    post(movement(systems::sales, "NCDOTAA", 2, 0));
    // This one has a price, so it adds no row to those lent.
    post(sale(9));

    const db::Query lent = db.from(STKMOV).where(STKMOV.SisCod == systems::transfers).orderByKey();
    // The sign is turned round: 5 crates leaving are 5 held by the customer, and 2 coming back are
    // -2. The logical quantity stays zero.
    EXPECT_EQ(lent.values(STKMOV.StkMBltCan), (std::vector{5, -2}));
    EXPECT_EQ(lent.values(STKMOV.StkMCuen), (std::vector{77, 77}));
    EXPECT_EQ(lent.values(STKMOV.StkMCDif), std::vector(2, HolderKind::Customer));
    EXPECT_EQ(lent.values(STKMOV.StkMLogCan), std::vector<Decimal>(2));
}

TEST_F(Movement, BetweenDepotsTakesTwoLines) {
    writeTransfer(context, {{"TMOV", 1}, 4, yerba, today, 10, {HolderKind::Depot, 1}, {HolderKind::Depot, 2}});
    const db::Query legs = db.from(STKMOV).orderByKey();
    EXPECT_EQ(legs.values(STKMOV.StkMLin), (std::vector{4, 5}));
    EXPECT_EQ(legs.values(STKMOV.Cod_deposi), (std::vector{1, 2}));
    EXPECT_EQ(legs.values(STKMOV.StkMLogCan), (std::vector<Decimal>{-10, 10}));
}

struct Lots : StockTest {
    Lots() {
        shop.subfamily(1, 1).set(SUBFAM.LoteActua, true);
        shop.put(LOTES, {{LOTES.Cod_prod, yerba}, {LOTES.LoteCod, "L"}});
        // Depot 9 is used by no movement here, so a change shows that a posting moved the pallet.
        shop.put(PALLETS, {{PALLETS.PallNro, 12}, {PALLETS.PallDepo, 9}});
    }

    // Writes a pending allocation, status -1, under the key of the movement line. The quantity
    // carries the sign of the movement, and its sign also serves as the package count, 1 or -1.
    void allocate(const StockMovement& line, int depot, Decimal quantity) {
        db.insert(STKLOT, {{STKLOT.SisCod, line.system},
                           {STKLOT.StkMTipo, line.document.type},
                           {STKLOT.StkMNro, line.document.number},
                           {STKLOT.StkMCuen, line.account},
                           {STKLOT.StkMLin, line.line},
                           {STKLOT.Cod_deposi, depot},
                           {STKLOT.LoteCod, "L"},
                           {STKLOT.PallNro, 12},
                           {STKLOT.LoteProd, yerba},
                           {STKLOT.StkLCant, quantity},
                           {STKLOT.StkLBlts, quantity.sign()},
                           {STKLOT.StkLStat, -1}});
    }
    Decimal inDepot(int depot) { return db.from(LOTDEP).key(yerba, QString("L"), depot).value(LOTDEP.LoteStkD); }
    int palletDepot() { return db.from(PALLETS).value(PALLETS.PallDepo); }
};

TEST_F(Lots, EnterWithAPurchaseAndLeaveWithASaleExactlyOnce) {
    const StockMovement sold = sale(2.5_dec);
    allocate(sold, 1, -2.5_dec);
    post(sold);
    post(sold);
    // A sale leaves the pallet where it was; the purchase below brings it to its depot.
    EXPECT_EQ(palletDepot(), 9);

    const StockMovement bought = purchase(10, 5);
    allocate(bought, 1, 10);
    post(bought);
    EXPECT_EQ(palletDepot(), 1);

    const db::Row lot = db.from(LOTES).first().value();
    EXPECT_EQ(std::pair(lot[LOTES.LoteCant], lot[LOTES.LoteBlts]), std::pair(10_dec, 1));
    // 10 - 2.5 = 7.5 and 1 - 1 = 0 packages. Had the second posting of the sale counted, 5 would
    // remain.
    EXPECT_EQ(std::pair(lot[LOTES.LoteStkP], lot[LOTES.LoteStkB]), std::pair(7.5_dec, 0));
    EXPECT_EQ(inDepot(1), 7.5_dec);
    EXPECT_EQ(db.from(STKLOT).where(STKLOT.StkLStat == 0 && STKLOT.LoteMovFec == today).count(), 2);
}

TEST_F(Lots, RecordedAtOtherDepotsEndAsOneRowAtTheMovements) {
    const StockMovement sold = sale(5);
    allocate(sold, 5, -2);
    allocate(sold, 6, -3);
    post(sold);

    ASSERT_EQ(db.from(STKLOT).count(), 1);
    const db::Row allocation = db.from(STKLOT).first().value();
    EXPECT_EQ(allocation[STKLOT.Cod_deposi], 1);
    // -2 and -3 are merged into -5, and the two packages of -1 into -2.
    EXPECT_EQ(std::pair(allocation[STKLOT.StkLCant], allocation[STKLOT.StkLBlts]), std::pair(-5_dec, -2));
    EXPECT_EQ(inDepot(1), -5);
}

TEST_F(Lots, OfAMoveBetweenDepotsWaitForTheirOwnLeg) {
    StockMovement leg = movement(systems::stock, "TMOV", -4, 0);
    allocate(leg, 5, -4);
    // The arriving row is recorded at depot 1, where the first leg leaves from. Legs therefore
    // have to pick their rows by sign: matching by depot would take this one too early.
    allocate(leg, 1, 4);
    post(leg);
    EXPECT_EQ(std::pair(inDepot(1), inDepot(2)), std::pair(-4_dec, 0_dec));

    // Same document and line with the opposite sign: this leg takes the row that was left waiting
    // and moves it to depot 2.
    leg.quantity = 4;
    leg.depot = 2;
    post(leg);
    EXPECT_EQ(std::pair(inDepot(1), inDepot(2)), std::pair(-4_dec, 4_dec));
    EXPECT_EQ(palletDepot(), 2);
}

} // namespace
} // namespace noctar
