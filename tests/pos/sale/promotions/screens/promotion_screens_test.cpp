/*
 * Drives the promotions console and the viewer of awards through a scripted cashier, then follows
 * promotions through whole sales. The screen tests write promotions and awards straight into the
 * tables, open a screen and compare its rows. The story tests begin with a shop that offers a
 * gift, a single prize and coupons, sell product 100 from the wait screen, and read the outcome
 * from the printer, the tables and the kinds of line on the ticket. Rows must be stored before the
 * key that loads or reloads a list.
 */
#include "pos/sale/promotions/screens/promotion_screens.hpp"
#include "tools/harness/counter/titles.hpp"

#include "daemon/posting/posting.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "schema/documents.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::AllOf;
using testing::ElementsAre;

const QString console = "Consola de promociones";
const QString viewer = "Premios otorgados de promoción";
using titles::waiting;

struct PromotionScreens : CounterTest {
    void award(int line, int ticket, int count, Decimal amount, int promotion = 1) {
        shop.put(PRAPOS, {{PRAPOS.PromNro, promotion},
                          {PRAPOS.PromLin, line},
                          {PRAPOS.PromDTip, "TICKAA"},
                          {PRAPOS.PromDNro, ticket},
                          {PRAPOS.PromLiCant, count},
                          {PRAPOS.PromLiReal, amount}});
    }
};

TEST_F(PromotionScreens, TheConsoleListsThoseInForceOrThoseSwitchedOff) {
    cashier.starts([&] { showPrizePromotions(till); }).sees(console).reads("No hay registros");
    cashier.press(F6).acknowledges("Debe seleccionar una promoción");

    shop.prizePromotion(1, PrizeKind::Direct, "Mates").prize("A", 10, {{PREPOS.PromLiAsig, 4}}).prize("B", 5);
    // An end date of today still counts as in force, so this one must be listed.
    shop.prizePromotion(2, PrizeKind::Accrual, "PUNTOS").set(PROPOS.PromFchFin, today);
    shop.prizePromotion(3, PrizeKind::Amount, "VALES")
        .prize("A", 2, {{PREPOS.PromLiAsig, 3}})
        .set({{PROPOS.PromActiva, PromotionSwitch::Off}, {PROPOS.PromFchFin, today.addDays(-9)}});
    // The last three belong in neither list: one starts tomorrow, one has a blank switch and one
    // is for branch 2.
    shop.prizePromotion(4, PrizeKind::Coupons).set(PROPOS.PromFchIni, today.addDays(1));
    shop.prizePromotion(5, PrizeKind::Coupons).set(PROPOS.PromActiva, PromotionSwitch{' '});
    shop.prizePromotion(6, PrizeKind::Coupons).set(PROPOS.SucuCod, 2);
    award(1, 7, 4, 0);

    cashier.press(F5).doesNotRead("No hay registros");
    // The highest number comes first. MATES adds up its prizes: 10 + 5 = 15 in stock, 4 given, 11
    // left.
    EXPECT_THAT(cashier.rows(),
                ElementsAre("2 | PUNTOS | Desconocido | 0 | 0 | 0 | S", "1 | MATES | Directo | 15 | 4 | 11 | S"));
    cashier.press(Down).press(F6).sees(viewer).reads("TICKAA").press(Esc).sees(console);
    EXPECT_THAT(cashier.currentRow(), HasText("MATES"));

    // The caption names the list that F3 would bring next, not the one on show, so it reads
    // "activas" over the inactive promotions.
    cashier.press(F3).reads("Promociones activas");
    // 3 given out of 2 leaves 0, not -1. The promotion ended nine days ago, but its switch alone
    // puts it here.
    EXPECT_THAT(cashier.rows(), ElementsAre("3 | VALES | Importe | 2 | 3 | 0 | N"));
    cashier.press(F3).reads("Promociones inactivas").reads("MATES").press(Esc).isDone();
}

TEST_F(PromotionScreens, TheViewerListsCouponsTooAndFindsOneSale) {
    shop.prizePromotion(1, PrizeKind::Amount).prize("Vale", 10);
    award(1, 8, 2, 1500.5_dec);
    award(1, 7, 1, 90);
    award(0, 8, 3, 250);
    award(1, 9, 1, 1, 2);

    cashier.starts([&] { listAwards(till, 1); }).sees(viewer);
    // Rows go by prize line and then by ticket, not in the order stored. The award of promotion 2
    // stays out.
    EXPECT_THAT(cashier.rows(), ElementsAre("0 |  | 3 | TICKAA | 8 | 250,00", "1 | VALE | 1 | TICKAA | 7 | 90,00",
                                            "1 | VALE | 2 | TICKAA | 8 | 1500,50"));
    // The type is left blank here, and a number without its type finds nothing.
    cashier.press(F2).press(Enter).enters("7").reads("No hay registros");
    // Only the type is typed this time: the 7 from the search before is still in its field.
    cashier.press(F2).enters("TICKAA").press(Enter);
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("90,00")));
    // A number of 0 lifts the search, even with a type that no award has.
    cashier.press(F2).enters("OTRO").enters("0");
    EXPECT_EQ(cashier.rows().size(), 3);
    cashier.press(Esc).isDone();
}

struct PromotionStory : CounterTest {
    PromotionStory() {
        shop.roundsToPesos();
        shop.product(100, "TERMO").price(1010).promotable(); // 1.232,20
        shop.product(200, "YERBA 500G").price(90);
        shop.promotion(100, "X").gives(1, 200, 1);
        // There is just one prize in stock, so a second sale can win it only if the first gives it
        // back.
        shop.prizePromotion(1, PrizeKind::Direct, "PREMIO MATERO").prize("MATE", 1);
        shop.prizePromotion(2, PrizeKind::Coupons, "VIAJE A LAS TERMAS").from(400, 400).set(PROPOS.PromFmt, "TERMAS");
        cashier.starts([&] { runWaitScreen(till); }).sees(waiting);
    }

    // Reads with no key, which works only while the fixture stores a single prize.
    int prizesGiven() { return db.from(PREPOS).value(PREPOS.PromLiAsig); }

    const DocumentKey ticket{"TICKAA", 1};
};

TEST_F(PromotionStory, ASaleEarnsAGiftAPrizeAndCouponsAndItsVoidGivesThePrizeToTheNext) {
    startQuickSale().scans("100").press(F10).sees("Pago en caja");
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 1.232,00");
    // V is the goods sold, X the gift and R the rounding that takes 1.232,20 down to 1.232,00.
    EXPECT_EQ(lineKindsOf(till, ticket), "VXR");
    EXPECT_EQ(prizesGiven(), 1);
    ASSERT_EQ(printer.documents.size(), 2);
    EXPECT_THAT(printer.documents[0].text(), HasText("PREMIO MATERO"));
    // One page per coupon: 400 goes three times into 1.232.
    EXPECT_EQ(printer.documents[1].pages.size(), 3);

    cashier.press(F3);
    supervisorGrants(Permission::VoidSale).sees(waiting).waits(2s);
    EXPECT_EQ(prizesGiven(), 0);

    startQuickSale().scans("100").press(F10).sees("Pago en caja").press(Enter).sees(waiting);
    EXPECT_THAT(db.from(PRAPOS).key(1).values(PRAPOS.PromDNro), ElementsAre(2));
    EXPECT_THAT(printer.documents.back().text(), AllOf(HasText("YERBA 500G 0,00"), HasText("Total $ 1232,00")));
}

TEST_F(PromotionStory, ATicketWithAGiftIsPostedAndSettledWithoutIt) {
    startQuickSale().scans("100").press(F10).sees("Pago en caja").press(Enter).sees(waiting);
    const DocumentKey invoice = fiscalDocumentsOf(till, ticket).at(0);
    ASSERT_EQ(lineKindsOf(till, invoice), "VXR");

    ASSERT_EQ(noctar::postSale(context, ticket), noctar::PostingResult::Posted);
    const db::Row posted = db.findOrBlank(DOCUME, invoice.type, invoice.number);
    EXPECT_EQ(posted[DOCUME.DocuTotal], 1232);
    EXPECT_EQ(posted[DOCUME.DocuPend], 0);
    EXPECT_THAT(db.from(DOCULI).key(invoice.type, invoice.number).orderByKey().values(DOCULI.Cod_prod),
                ElementsAre(100, till.options.roundingProduct()));
}

TEST_F(PromotionStory, EscapeCutsTheCouponsShortAndTheSettingKeepsGiftsForOrders) {
    settings.setLocals("Promociones", "V");
    // Both keys are queued beforehand because Escape has to arrive while the coupons are printing.
    startQuickSale().scans("100").typesAhead({F10, Esc}).answers("¿Cancela el programa?", Answer::Yes);
    cashier.sees("Pago en caja");
    EXPECT_EQ(printer.documents.back().pages.size(), 1);
    // Cutting the print short leaves the award as it was: three coupons recorded, though one page
    // came out.
    EXPECT_EQ(db.from(PRAPOS).key(2).value(PRAPOS.PromLiCant), 3);
    EXPECT_EQ(lineKindsOf(till, ticket), "VR");
}

} // namespace
} // namespace pos
