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
    const auto reportTexts = [](const QString& folder) { return printedTexts(folder, "*Cierre-de-Caja*.pdf"); };
    int index = 0;
    for (const KilledAtThePrinter& test : cases) {
        SCOPED_TRACE(test.killed);
        const QString session = shop.session(staff::supervisor, today, ++index).key();
        const QTemporaryDir reports;
        settings.setLocals("pdffolder", reports.path());
        // What the till printed before, as a shop's folder holds it.
        QFile earlier(QDir(reports.path()).filePath("20260315-180000-Comprobante.pdf"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4") > 0);
        earlier.close();
        killedAtThePrinter(session, test.moment,
                           [&](pos::Till& mine) { pos::closeWithDeclaration(mine, session, {}); });
        settings.setLocals("pdffolder", "");
        ASSERT_TRUE(pos::closeIsStored(context, session));
        ASSERT_EQ(reportTexts(reports.path()).size(), test.cameOut ? 1 : 0);

        logsInPrintingInto(reports.path())
            .sees("El programa se cerró antes de imprimir el reporte de cierre de una sesión.")
            .reads("La sesión " + session + " quedó cerrada: no la cierre otra vez.")
            .reads(test.cameOut ? "Se imprime una copia de su reporte, pues el original pudo haberse impreso."
                                : "Se imprime su reporte.")
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = reportTexts(reports.path());
        ASSERT_EQ(printed.size(), test.cameOut ? 2 : 1);
        EXPECT_EQ(printed.filter(QRegularExpression("^COPIA\\s+El original pudo haberse impreso antes")).size(),
                  test.cameOut ? 1 : 0);
        EXPECT_EQ(printed.filter(session).size(), printed.size()) << "each the report of the session";
        EXPECT_TRUE(pos::recallCloses(pos::closesFile(counter.till)).empty());

        leaves(logsInPrintingInto(reports.path()));
        EXPECT_EQ(reportTexts(reports.path()).size(), printed.size()) << "once";
    }
}

} // namespace
} // namespace tillor_tests
