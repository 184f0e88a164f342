#include "tests/pos/stories/demo_till.hpp"

// The first sale that the README walks through, on the demo shop, down to the paper that the customer takes home.
namespace pos {
namespace {

using testing::AllOf;
using testing::Not;

using FirstSale = DemoTill;

TEST_F(FirstSale, IsPaidInCashAndItsETicketSaysSo) {
    counter.ringsUpForPayment({"7739900010019", "2000101012504", "6800109004529"});
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 760,00");
    cashier.types("1000").press(Enter);
    EXPECT_EQ(cashier.field("Devolver"), "$ 240,00");
    cashier.press(Enter).sees(titles::waiting);

    const db::Query today =
        db.from(KVENTA).where(db::hasPrefix(KVENTA.kventip, "FC") && KVENTA.kvenTimeSt >= clock.now());
    EXPECT_THAT(today.values(KVENTA.kvenRollSe), testing::ElementsAre("CO"));
    EXPECT_THAT(printer.documents.front().text(), AllOf(HasText("CONTADO"), Not(HasText("CREDITO")),
                                                        HasText("Total $ 760,00"), HasText("IVA Mínimo 69,07")));
}

} // namespace
} // namespace pos
