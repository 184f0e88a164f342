#include "pos/sale/promotions/coupons.hpp"

#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QRegularExpression>

namespace pos {
namespace {

using testing::ElementsAre;

struct Coupons : TillTest {
    Coupons() {
        shop.product(100);
        shop.customer(12345, "ROSA PÉREZ");
        ticket = StoredSale(till, till.session).to(12345).sells(100, 1, 100).recorded();
    }

    /// Each print job, as "pages:coupons to claim".
    QString jobsFor(const std::vector<Win>& wins, bool cancels = false) {
        printer.documents.clear();
        printCoupons(till, ticket, wins, [&] { return cancels; });
        QStringList jobs;
        for (const report::Document& job : printer.documents) {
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

    jobsFor({won(21), {404, PrizeKind::Direct, "BORRADA"}});

    const QString dots(42, u'.');
    EXPECT_THAT(printer.documents.at(0).lines(),
                ElementsAre("EL CEIBO", "CENTRO", "COLONIA 1020", "CUPON PROMOCION", "UN VIAJE A LAS TERMA",
                            "Sorteo TERMAS", "RECLAMAR    20 CUPONES", "Cliente", "12.345 ROSA PÉREZ",
                            "Referencia TICKAA       1", "Emitida 16/03/26 10:00:00", "Nombre: " + dots,
                            "Cédula: " + dots, "Dirección: " + dots, "Teléfono: " + dots, "EMail: " + dots));
    EXPECT_THAT(printer.documents.at(1).text(), HasText("Sorteo BORRADA"));
    EXPECT_EQ(person.status, "");
}

TEST_F(Coupons, CancellingEndsOnlyThatJobAndAFailingPrinterWarnsOnce) {
    EXPECT_EQ(jobsFor({won(25), won(2)}, true), "1:0 1:20 1:0");

    printer.failure = "Sin papel";
    jobsFor({won(25), won(2)});
    EXPECT_THAT(person.shown, ElementsAre(HasText("No se pudo imprimir")));
}

} // namespace
} // namespace pos
