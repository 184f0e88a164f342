#include "pos/cash/session_sales.hpp"
#include "tests/pos/stories/demo_till.hpp"

// A collection order of the demo shop, as the demo's page tells it to be collected, in the till's close report.
namespace pos {
namespace {

using testing::ElementsAre;
using testing::Field;

using DemoCollection = DemoTill;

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
