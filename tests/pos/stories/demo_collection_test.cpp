#include "pos/cash/session_sales.hpp"
#include "schema/documents.hpp"
#include "schema/receivables.hpp"
#include "tests/pos/stories/demo_till.hpp"

// A collection order of the demo shop, as the demo's page tells it to be collected, in the till's close report.
namespace pos {
namespace {

using testing::ElementsAre;
using testing::Field;

class DemoCollection : public DemoTill {
protected:
    /// An invoice on credit of 1.850 that 1001 still owes, posted the day before.
    void postsInvoiceOnCredit() {
        db.insert(DOCUME, {{DOCUME.DocuTip, "FCREFAA"},
                           {DOCUME.DocuNro, 1},
                           {DOCUME.DocuStatus, DocumentStatus::Open},
                           {DOCUME.DocuFchEmi, clock.today().addDays(-1)},
                           {DOCUME.DocuMoneda, nationalCurrency},
                           {DOCUME.Nro_deudor, 1001},
                           {DOCUME.DocuPend, 1850},
                           {DOCUME.DocuTotal, 1850}});
    }
};

// Collected in a sale, the order takes the profile that the default policy suggests, whose payment method heads it.
TEST_F(DemoCollection, IsHeadedInTheCloseReportByThePaymentMethodOfItsProfile) {
    // An invoice on credit that 1001 still owes, posted before, for which the billing issues the demo's first order.
    const QDate due = clock.today().addDays(30);
    postsInvoiceOnCredit();
    db.insert(VENCIM, {{VENCIM.DocuTip, "FCREFAA"},
                       {VENCIM.DocuNro, 1},
                       {VENCIM.DocuFchVto, due},
                       {VENCIM.DocuAsoTip, "FCREFAA"},
                       {VENCIM.DocuAsoNro, 1},
                       {VENCIM.VencPlazCo, 201}, // the demo's account at 30 days, of the house's credit
                       {VENCIM.DocuMonto, 1850}});
    ASSERT_EQ(demo::issueCollectionOrders(shop), 1);
    EXPECT_EQ(db.from(VENCIM).where(VENCIM.DocuAsoTip == QString("OCOB")).value(VENCIM.VencOrden), 1850);

    counter.startSaleTo(1001);
    cashier.enters("909999990000001").press(F10).sees(titles::payment);
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 1.850,00");
    cashier.press(Enter).sees(titles::waiting);

    const SessionSales figures = sessionSalesFigures(counter.till, counter.till.session);
    EXPECT_THAT(figures.byMedium, ElementsAre(Field(&MediumTurnover::description, "CONTADO")));
    EXPECT_EQ(figures.orderCollections.sold[nationalCurrency], 1850);
}

// A statement asks each instalment what it owes: two of one date, of goods of two priorities, are asked apart.
TEST_F(DemoCollection, AsksEachInstalmentOfADateItsOwn) {
    const QDate due = clock.today().addDays(30);
    postsInvoiceOnCredit();
    for (const auto& [type, amount] : {std::pair{"A C", 1000}, {"B C", 850}}) {
        db.insert(VENCIM, {{VENCIM.DocuTip, "FCREFAA"},
                           {VENCIM.DocuNro, 1},
                           {VENCIM.DocuFchVto, due},
                           {VENCIM.DocuAsoTip, "FCREFAA"},
                           {VENCIM.DocuAsoNro, 1},
                           {VENCIM.VencTipo, type},
                           {VENCIM.VencPlazCo, 201},
                           {VENCIM.DocuMonto, amount}});
    }
    ASSERT_EQ(demo::issueCollectionOrders(shop), 1);
    EXPECT_THAT(
        db.from(VENCIM).where(VENCIM.DocuAsoTip == QString("OCOB")).orderBy(VENCIM.VencTipo).values(VENCIM.VencOrden),
        ElementsAre(1000, 850));
}

} // namespace
} // namespace pos
