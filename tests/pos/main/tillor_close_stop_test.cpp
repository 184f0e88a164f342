#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/reports/remembered_close.hpp"
#include "tests/pos/main/stop_fixture.hpp"

namespace tillor_tests {
namespace {

// The till is killed as it prints the report of a close that it has stored: as it gives the report to the printer,
// before it has noted it as handed over; as the report's file is about to be named, once the till has noted it; and
// once the file is named, before the till has forgotten the close. The next login says that the session was closed,
// so that nobody closes it again, and prints its report: the original when it never came out, and a copy, headed so,
// when it did. Another login has nothing more to tell.
TEST_F(UnansweredAtTheLastStart, ACloseKilledAtItsReportIsToldAndItsReportPrintedAtTheNextLogin) {
    const std::vector<KilledAtThePrinter> cases{
        {"as its report is given to the printer", PrinterStoppedAt::Moment::Given, false},
        {"as its report's file is about to be named", PrinterStoppedAt::Moment::Naming, false},
        {"once its report's file is named", PrinterStoppedAt::Moment::Printed, true},
    };
    int index = 0;
    for (const KilledAtThePrinter& test : cases) {
        SCOPED_TRACE(test.killed);
        const QString session = shop.session(staff::supervisor, today, ++index).key();
        const QTemporaryDir reports;
        // What the till printed before, as a shop's folder holds it.
        QFile earlier(QDir(reports.path()).filePath("20260315-180000-Comprobante.pdf"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4") > 0);
        earlier.close();
        killedAtItsPaperAndToldAtTheNextLogin(
            test, session, reports.path(),
            {.files = "*Cierre-de-Caja*.pdf",
             .heading = "El programa se cerró antes de imprimir el reporte de cierre de una sesión.",
             .stored = "La sesión " + session + " quedó cerrada: no la cierre otra vez.",
             .copy = "Se imprime una copia de su reporte, pues el original pudo haberse impreso.",
             .original = "Se imprime su reporte.",
             .named = session},
            [&](pos::Till& mine) { pos::closeWithDeclaration(mine, session, {}); },
            [&] { return pos::recallCloses(pos::closesFile(counter.till)).empty(); });
        EXPECT_TRUE(pos::closeIsStored(context, session));
    }
}

} // namespace
} // namespace tillor_tests
