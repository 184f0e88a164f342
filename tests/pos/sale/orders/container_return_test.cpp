#include "pos/sale/orders/container_return.hpp"

#include "pos/sale/slip/remembered_order_slips.hpp"
#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int member = 1001;

struct ContainerReturn : TillTest {
    ContainerReturn() {
        shop.customer(member, "ROSA NÚÑEZ");
        shop.product(901, "ENVASE 1L").price(10).vat(22);
        logIn(till, staff::vendor, TillMode::Vendor);
    }

    const std::vector<Container> returned{
        {.product = 901, .description = "ENVASE 1L", .net = 10, .vatRate = 22, .quantity = 2}};
};

// A till that stops once it has stored a container return, before its slip came out: the next login says that it was
// stored, and prints its slip by the one rule, as a copy once it was handed over.
TEST_F(ContainerReturn, ItsSlipIsCarriedThroughAStop) {
    int number = 0;
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "never handed over");
        const QString stored = QString("DEVMAA %1").arg(++number);
        KilledBeforeItPrinted killed(handedOver);
        stopsBeforeItPrints(killed, staff::vendor, TillMode::Vendor,
                            [&](Till& stopping) { ASSERT_TRUE(recordContainerReturn(stopping, member, returned)); });
        ASSERT_FALSE(HasFatalFailure());

        tellRememberedOrderSlips(till);
        EXPECT_THAT(person.shown,
                    ElementsAre("El programa se cerró antes de imprimir una devolución de envases.\n\nLa devolución "
                                "de envases " +
                                stored + " quedó registrada: no la ingrese otra vez. " +
                                (handedOver ? "Se imprime una copia de su boleto, pues el original pudo haberse "
                                              "impreso."
                                            : "Se imprime su boleto.")));
        ASSERT_EQ(printer.documents.size(), 1);
        EXPECT_EQ(printer.documents[0].text().startsWith("COPIA"), handedOver);
        EXPECT_THAT(printer.documents[0].text(), HasText("Devolución de Envases"));
        EXPECT_THAT(printer.documents[0].text(), HasText("Referencia " + stored));
        EXPECT_THAT(recallOrderSlips(till), IsEmpty());
    }
}

} // namespace
} // namespace pos
