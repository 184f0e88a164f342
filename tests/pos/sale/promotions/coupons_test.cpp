/*
 * Checks the printing of prize coupons and the record that lets it survive a stop of the program.
 * A win is first written to the till's state file with rememberCouponsBefore, then printCoupons
 * prints it in one or two jobs and drops what is done. Whatever is still in the file goes through
 * tellRememberedCoupons, which compares it with the award stored in the database before printing.
 * The tests watch the printer, the messages shown to the person and the lines left in the file.
 */
#include "pos/sale/promotions/coupons.hpp"

#include "pos/sale/promotions/prize_promotions.hpp"
#include "pos/sale/promotions/remembered_coupons.hpp"
#include "pos/till/state_files.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QRegularExpression>

#include <tuple>

namespace pos {
namespace {

using testing::ElementsAre;

struct Coupons : TillTest {
    // The tests share this recorded ticket: customer 12345 appears on the coupons, and the
    // ticket's key ties the remembered jobs to the stored award.
    Coupons() {
        shop.product(100);
        shop.customer(12345, "ROSA PÉREZ");
        ticket = StoredSale(till, till.session).to(12345).sells(100, 1, 100).recorded();
    }

    /// Each print job, as "pages:coupons to claim".
    QString jobsFor(const std::vector<Win>& wins, bool cancels = false) {
        // Emptied first, so that the answer covers the jobs of this call alone.
        printer.documents.clear();
        // All wins are remembered before any is printed, so a job that fails already has its
        // record in the file.
        for (const Win& win : wins)
            rememberCouponsBefore(till, ticket, win);
        printCoupons(till, ticket, wins, [&] { return cancels; });
        QStringList jobs;
        for (const report::Document& job : printer.documents) {
            // The number is taken from the first match in the whole job. A job with nothing to
            // claim still has to print a 0, since without a match the text after the colon would
            // be empty.
            const QString claim = QRegularExpression("RECLAMAR +(\\d+)").match(job.text()).captured(1);
            jobs << QString::number(job.pages.size()) + ':' + claim;
        }
        return jobs.join(' ');
    }

    static Win won(int coupons) { return {1, PrizeKind::Coupons, "MAYO", coupons}; }

    DocumentKey ticket;
};

TEST_F(Coupons, AboveTheCapTheLastOneClaimsTheRest) {
    struct Case {
        const char* cap;
        int won;
        const char* jobs;
    };
    // 25 under a cap of 10 leaves a remainder of 5: five coupons are printed, the last in a job of
    // its own that claims the other 20. With no remainder a full cap is printed, so 20 becomes 9
    // and 1 that claims 10. Exactly 10 needs no claim. A cap of 0 or less works like 1: one coupon
    // that claims the other two.
    for (const Case& each : {Case{"10", 25, "4:0 1:20"}, Case{"10", 20, "9:0 1:10"}, Case{"10", 11, "1:10"},
                             Case{"10", 10, "10:0"}, Case{"0", 3, "1:2"}, Case{"-4", 3, "1:2"}}) {
        settings.setLocals("TopeCupones", each.cap);
        EXPECT_EQ(jobsFor({won(each.won)}), each.jobs) << each.won << " under " << each.cap;
    }
}

TEST_F(Coupons, NameTheShopThePromotionAndTheSale) {
    shop.put(EMPRES, {{EMPRES.Cod_empres, ownRow}, {EMPRES.Des_empres, "EL CEIBO"}});
    shop.put(SUCU, {{SUCU.SucuCod, 1}, {SUCU.SucuNom, "CENTRO"}, {SUCU.SucuDir, "COLONIA 1020"}});
    shop.prizePromotion(1, PrizeKind::Coupons, "UN VIAJE A LAS TERMAS DEL NORTE").set(PROPOS.PromFmt, "TERMAS");

    // The stored promotion's own code, TERMAS, takes precedence over the MAYO of the win.
    // Promotion 404 is not stored, so its coupon falls back on the code that the win carries.
    jobsFor({won(21), {404, PrizeKind::Direct, "BORRADA"}});

    const QString dots(42, u'.');
    // The promotion's name is cut to 20 characters, and 21 coupons won come out as one that claims
    // 20.
    EXPECT_THAT(printer.documents.at(0).lines(),
                ElementsAre("EL CEIBO", "CENTRO", "COLONIA 1020", "CUPON PROMOCION", "UN VIAJE A LAS TERMA",
                            "Sorteo TERMAS", "RECLAMAR    20 CUPONES", "Cliente", "12.345 ROSA PÉREZ",
                            "Referencia TICKAA       1", "Emitida 16/03/26 10:00:00", "Nombre: " + dots,
                            "Cédula: " + dots, "Dirección: " + dots, "Teléfono: " + dots, "EMail: " + dots));
    EXPECT_THAT(printer.documents.at(1).text(), HasText("Sorteo BORRADA"));
    EXPECT_EQ(person.status, "");
}

// A job that the printer fails on is told, by its name, and kept for the next start.
TEST_F(Coupons, CancellingEndsOnlyThatJobAndAFailingPrinterIsToldOfEach) {
    const Win other{2, PrizeKind::Coupons, "JUNIO", 2};
    // Each job stops after its first page: one of the four plain coupons, the one that claims 20,
    // and one of the two from the other promotion.
    EXPECT_EQ(jobsFor({won(25), other}, true), "1:0 1:20 1:0");

    printer.failure = "Sin papel";
    jobsFor({won(25), other});
    const QString later = " (se imprimirá cuando el programa se inicie de nuevo): Sin papel";
    EXPECT_THAT(person.shown,
                ElementsAre("No se pudo imprimir los 4 cupones de la promoción 1 de la venta TICKAA 1" + later,
                            "No se pudo imprimir el cupón de la promoción 1 de la venta TICKAA 1" + later,
                            "No se pudo imprimir los 2 cupones de la promoción 2 de la venta TICKAA 1" + later));
    // One line for each job that failed. The cancelled jobs of the first call left none, so a
    // cancelled job counts as finished.
    EXPECT_THAT(StateFile(till, Remembered::Coupons).lines(), testing::SizeIs(3));
}

// A win whose commit a stop prevented has no coupons to print, and its record is forgotten in silence.
TEST_F(Coupons, ThoseOfAWinThatWasNotStoredAreForgotten) {
    shop.prizePromotion(1, PrizeKind::Coupons);
    const StateFile coupons(till, Remembered::Coupons);
    // The callback runs before the win is committed, so throwing from it leaves a record in the
    // file without an award in the database.
    EXPECT_THROW(enterPrizePromotions(till, ticket,
                                      [&](const Win& win) {
                                          rememberCouponsBefore(till, ticket, win);
                                          throw std::runtime_error("power cut"); // before the win's commit
                                      }),
                 std::runtime_error);
    ASSERT_FALSE(awardsOf(till, 1, ticket).exists());
    ASSERT_THAT(coupons.lines(), testing::SizeIs(1));

    // Plays the next start of the program: the record finds no award and is dropped without a
    // message.
    tellRememberedCoupons(till);
    EXPECT_THAT(person.shown, testing::IsEmpty());
    EXPECT_THAT(printer.documents, testing::IsEmpty());
    EXPECT_THAT(coupons.lines(), testing::IsEmpty());
}

// Whoever else may write in the till's folder writes coupons of a win that the ticket holds, more than it won: what
// the file says is held against what the database stored of the win, and only a job within it is printed.
TEST_F(Coupons, AJobOfMoreCouponsThanTheTicketWonIsNotPrinted) {
    shop.prizePromotion(1, PrizeKind::Coupons);
    shop.put(PRAPOS, {{PRAPOS.PromNro, 1},
                      {PRAPOS.PromLin, 0},
                      {PRAPOS.PromDTip, ticket.type},
                      {PRAPOS.PromDNro, ticket.number},
                      {PRAPOS.PromLiCant, 3}});
    const StateFile coupons(till, Remembered::Coupons);
    // Copies and coupons to claim are measured together against the 3 won: 1000 and 1 + 500 exceed
    // it, 3 + 0 fits exactly. The record is gone from the file in all three cases, so a rejected
    // job is not tried again.
    for (const auto& [copies, toClaim, printed] :
         {std::tuple{1000, 0, 0}, std::tuple{1, 500, 0}, std::tuple{3, 0, 1}}) {
        SCOPED_TRACE(copies + toClaim);
        printer.documents.clear();
        ASSERT_TRUE(rememberCoupons(couponsFile(till), {{.ticket = ticket,
                                                         .promotion = 1,
                                                         .kind = PrizeKind::Coupons,
                                                         .drawCode = "MAYO",
                                                         .copies = copies,
                                                         .toClaim = toClaim}}));
        tellRememberedCoupons(till);
        EXPECT_EQ(printer.documents.size(), printed);
        EXPECT_THAT(coupons.lines(), testing::IsEmpty());
    }
}

} // namespace
} // namespace pos
