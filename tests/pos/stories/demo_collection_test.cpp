#include "pos/cash/session_sales.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "schema/users.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/counter.hpp"
#include "tools/harness/counter/titles.hpp"

#include <QTemporaryDir>

// A collection order of the demo shop, as the demo's page tells it to be collected, in the till's close report.
namespace pos {
namespace {

using testing::ElementsAre;
using testing::Field;

struct DemoCollection : DatabaseTest {
    DemoCollection() {
        demo::create(shop, folder.path());
        logIn(counter.till, db.from(USUARI).where(USUARI.UsuaNom == "ANA").value(USUARI.UsuaCod), TillMode::Cashier);
        cashier.starts([&] { runWaitScreen(counter.till); }).sees(titles::waiting);
    }
    void TearDown() override { cashier.walksAway(); }

    QTemporaryDir folder;
    const seed::Shop shop{context};
    Counter counter{context, clock, context.workstation};
    ScriptedOperator& cashier = counter.person;
};

// Collected in a sale, the order takes the profile that the default policy suggests, whose payment method heads it.
TEST_F(DemoCollection, IsHeadedInTheCloseReportByThePaymentMethodOfItsProfile) {
    counter.startSaleTo(1001);
    cashier.enters("909999990000001").press(F10).sees(titles::payment);
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 1.850,00");
    cashier.press(Enter).sees(titles::waiting);

    const SessionSales figures = sessionSalesFigures(counter.till, counter.till.session);
    EXPECT_THAT(figures.byMedium, ElementsAre(Field(&MediumTurnover::description, "CONTADO")));
    EXPECT_EQ(figures.orderCollections.sold[nationalCurrency], 1850);
}

} // namespace
} // namespace pos
