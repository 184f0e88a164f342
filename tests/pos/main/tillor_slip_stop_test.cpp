#include "pos/sale/orders/container_return.hpp"
#include "pos/sale/slip/remembered_order_slips.hpp"
#include "tests/pos/main/stop_fixture.hpp"

namespace tillor_tests {
namespace {

// The till is killed as it prints the slip of a container return that it has stored: as it gives the slip to the
// printer, before it has noted it as handed over; as the slip's file is about to be named, once the till has noted
// it; and once the file is named, before the till has forgotten it. The next login says that the return was stored,
// so that nobody enters it again, and prints its slip: the original when it never came out, and a copy, headed so,
// when it did. Another login has nothing more to tell.
TEST_F(UnansweredAtTheLastStart, AContainerReturnKilledAtItsSlipIsToldAndItsSlipPrintedAtTheNextLogin) {
    constexpr int member = 1001;
    shop.customer(member, "ROSA NÚÑEZ");
    shop.product(901, "ENVASE 1L").price(10).vat(22);
    const std::vector<pos::Container> returned{
        {.product = 901, .description = "ENVASE 1L", .net = 10, .vatRate = 22, .quantity = 2}};
    const std::vector<KilledAtThePrinter> cases{
        {"as its slip is given to the printer", PrinterStoppedAt::Moment::Given, false},
        {"as its slip's file is about to be named", PrinterStoppedAt::Moment::Naming, false},
        {"once its slip's file is named", PrinterStoppedAt::Moment::Printed, true},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    int number = 0;
    for (const KilledAtThePrinter& test : cases) {
        SCOPED_TRACE(test.killed);
        const QString stored = QString("DEVMAA %1").arg(++number);
        const QTemporaryDir slips;
        killedAtItsPaperAndToldAtTheNextLogin(
            test, session, slips.path(),
            {.files = "*Boleto-de-Orden*.pdf",
             .heading = "El programa se cerró antes de imprimir una devolución de envases.",
             .stored = "La devolución de envases " + stored + " quedó registrada: no la ingrese otra vez.",
             .copy = "Se imprime una copia de su boleto, pues el original pudo haberse impreso.",
             .original = "Se imprime su boleto.",
             .named = stored},
            [&](pos::Till& mine) { ASSERT_TRUE(pos::recordContainerReturn(mine, member, returned)); },
            [&] { return pos::recallOrderSlips(counter.till).empty(); });
    }
}

} // namespace
} // namespace tillor_tests
