/*
 * Checks the day's sales totalled by means of payment, first as the query returns them and then on
 * the screen and in its exported file. Both tests store the same day through the fixture, whose
 * amounts can be worked out by hand. The query keeps pesos and dollars apart, and sales apart from
 * returns; the screen adds the net columns and orders the rows by code.
 */
#include "pos/admin/reports/day_summary.hpp"
#include "pos/admin/reports/entries.hpp"
#include "tests/pos/admin/reports/day_of_sales.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using DaySummary = DayOfSales;

// Puts one row in one string, in the order code, name, pesos sold and returned, dollars sold and
// returned. Trailing zeros are dropped, so 719.60 reads 719.6.
QStringList summaryOf(const std::vector<DaySummaryRow>& rows) {
    QStringList texts;
    for (const DaySummaryRow& row : rows) {
        texts << QStringList{QString::number(row.means),   row.name,
                             row.salesNational.toString(), row.returnsNational.toString(),
                             row.salesDollars.toString(),  row.returnsDollars.toString()}
                     .join(' ');
    }
    return texts;
}

TEST_F(DaySummary, TotalsTheDaysLinesByMeansAndByTheCurrencyOfEachLine) {
    sellTheDay();
    // Cash is 219.60 plus the collection of 500, without the voided 1000. The card line of 118.218
    // comes out as 118.22. Both lines of the invoice, 55 and 10, fall under code 0, since neither
    // leads to a known means.
    EXPECT_THAT(summaryOf(daySalesByMeans(db, today, Branches::all())),
                ElementsAre("999 CONTADO 719.6 109.8 0 0", "5 tarjeta 118.22 0 36.6 24.4", "0 No existe 65 0 0 0"));
    EXPECT_THAT(summaryOf(daySalesByMeans(db, today, Branches::only(2))), ElementsAre("0 No existe 65 0 0 0"));
    EXPECT_THAT(daySalesByMeans(db, today, Branches::only(3)), IsEmpty());
    EXPECT_THAT(daySalesByMeans(db, today.addDays(-1), Branches::all()), IsEmpty());
}

TEST_F(DaySummary, TheScreenShowsRoundedFiguresInCodeOrderAndExportsThem) {
    sellTheDay();
    cashier.starts([&] { showDaySalesByMeans(till); }).sees("Resumen diario");
    EXPECT_EQ(cashier.field("Para la sucursal"), "1");
    // The screen opens on branch 1, so the 65 of branch 2 is absent. The last two columns are
    // sales less returns: 719,60 - 109,80 = 609,80 and 36,60 - 24,40 = 12,20.
    EXPECT_THAT(cashier.rows(), ElementsAre("5 | TARJETA | 118,22 | 36,60 | 0,00 | 24,40 | 118,22 | 12,20",
                                            "999 | CONTADO | 719,60 | 0,00 | 109,80 | 0,00 | 609,80 | 0,00"));

    // Branch 0 stands for all branches, which brings in the row of branch 2.
    cashier.press(ui::F2).types("0").press(ui::F5);
    EXPECT_THAT(cashier.rows().first(), HasText("0 | NO EXISTE | 65,00 | 0,00 | 0,00 | 0,00 | 65,00 | 0,00"));
    cashier.press(ui::F8).sees("Exportación a un archivo").press(ui::Enter).enters("resumen").sees("Resumen diario");
    EXPECT_THAT(readBack("resumen.xls", "preserve"),
                ElementsAre("X_|MEDIO_DE_PAGO|VENTAS__|VENTAS_U_S|DEV___|DEV__U_S|TOTAL__|TOTAL_U_S",
                            "0|NO EXISTE|65.00|0.00|0.00|0.00|65.00|0.00",
                            "5|TARJETA|118.22|36.60|0.00|24.40|118.22|12.20",
                            "999|CONTADO|719.60|0.00|109.80|0.00|609.80|0.00"));

    // A choice from the list waits for F5, and a negative branch is the workstation's own.
    cashier.press(ui::F4).sees("Selección de sucursal").picks("COSTA").sees("Resumen diario");
    EXPECT_EQ(cashier.field("Para la sucursal"), "2");
    EXPECT_EQ(cashier.rows().size(), 3);
    cashier.press(ui::F5);
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("NO EXISTE")));
    cashier.press(ui::F2).types("-5").press(ui::F5);
    EXPECT_EQ(cashier.field("Para la sucursal"), "1");
    EXPECT_EQ(cashier.rows().size(), 2);

    cashier.press(ui::F2).types("3").press(ui::F5);
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");
    // With no rows to write, F8 stays on the summary and does not open the export dialog.
    cashier.press(ui::F8).sees("Resumen diario").press(ui::F10).isDone();
}

} // namespace
} // namespace pos
