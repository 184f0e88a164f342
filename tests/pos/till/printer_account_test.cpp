#include "pos/till/printer_account.hpp"

#include <gmock/gmock.h>

using namespace pos;
using report::Printer;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

// What the cashier reads of a paper that waits agrees with the paper, one or more, and promises only what the till
// keeps: a paper that may have reached a server that fell silent comes out once it answers, unless it had, or as a copy
// when the server can no longer tell, as after it started again with its history empty.
TEST(WaitingPaper, SaysWhereItWaitsAndPromisesOnlyWhatTheTillKeeps) {
    using Cause = Printer::Delay::Cause;
    struct Case {
        QString named;
        Printer::Delay delay;
        QString told;
    };
    const Printer::Delay silent{.cause = Cause::Unanswered, .said = "la impresora no responde"};
    const Printer::Delay reached{
        .cause = Cause::Unanswered, .said = "la impresora no responde", .mayHaveArrived = true};
    const Printer::Delay stopped{.cause = Cause::Stopped, .said = "la impresora caja está detenida (Sin papel)"};
    const Printer::Delay held{.cause = Cause::Held, .said = "la impresora caja retiene el trabajo"};
    const Printer::Delay full{.cause = Cause::Full,
                              .said = "la impresora caja no admite más trabajos por ahora (Too many active jobs)"};
    const std::vector<Case> cases{
        {"el comprobante 1 del retiro", silent,
         "El comprobante 1 del retiro todavía no salió: la impresora no responde. Saldrá en cuanto responda: revise "
         "que esté encendida y conectada, o avise al técnico."},
        {"los recibos de la venta TICKAA 2", silent,
         "Los recibos de la venta TICKAA 2 todavía no salieron: la impresora no responde. Saldrán en cuanto responda"},
        {"el reporte de cierre de la sesión 1", reached,
         "No se sabe si salió el reporte de cierre de la sesión 1: la impresora no responde. En cuanto responda saldrá "
         "si no había salido, o una copia si la impresora ya no puede decirlo"},
        {"los 2 cupones de la promoción 3", reached,
         "No se sabe si salieron los 2 cupones de la promoción 3: la impresora no responde. En cuanto responda "
         "saldrán si no habían salido, o copias si la impresora ya no puede decirlo"},
        {"el conforme de la venta TICKAA 2", stopped,
         "El conforme de la venta TICKAA 2 espera en la cola de la impresora: la impresora caja está detenida (Sin "
         "papel). Saldrá cuando la impresora vuelva a imprimir"},
        {"los recibos de la venta TICKAA 2", held,
         "Los recibos de la venta TICKAA 2 esperan en la cola de la impresora: la impresora caja retiene el trabajo. "
         "Saldrán cuando se los libere en la cola"},
        {"el comprobante 1 del retiro", full,
         "El comprobante 1 del retiro todavía no salió: la impresora caja no admite más trabajos por ahora (Too many "
         "active jobs). Saldrá en cuanto la impresora imprima lo que ya tiene"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.named.toStdString());
        EXPECT_THAT(waitingPaper(test.named, test.delay).toStdString(),
                    AllOf(HasSubstr(test.told.toStdString()), Not(HasSubstr("una sola vez"))));
    }
    EXPECT_EQ(paperInDoubt("los recibos de la venta TICKAA 2", "la impresora caja ya no existe", true),
              "No se sabe si salieron los recibos de la venta TICKAA 2: la impresora caja ya no existe. Se imprimen "
              "copias.");
}

} // namespace
