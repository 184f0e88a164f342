/*
 * Writes a small listing to a workbook sheet, saves it and reads the result back in two ways: as
 * rows of cell texts, and as the spreadsheet's own XML for panes, filter, formulas and named
 * ranges, which cell texts can't show. Each listing test changes the rows or the layout first and
 * saves afterwards, since saving works on the listing as it stands. The last test writes cells
 * straight to a workbook.
 */
#include "ground/export/files/data_sheet.hpp"
#include "tests/support/read_back.hpp"

using namespace listing;
using testing::AllOf;
using testing::ElementsAre;
using testing::Not;

namespace {

class DataSheet : public testing::Test {
protected:
    DataSheet() {
        sales.appendRow({7, "Ñandú", 1200.5_dec, 10});
        sales.appendRow({1008, "=1+1", 99.5_dec, 2000});
    }

    QString saved(const QString& sheetName = {}) {
        Workbook workbook(sheetName);
        writeDataSheet(workbook, sales);
        return workbook.save();
    }

    static QString structureOf(const QString& path) { return converted(path, {"-T", "Gnumeric_XmlIO:sax:0"}); }

    Listing sales{{{"nro", Type::Number, 6},
                   {.name = "nombre", .width = 10, .frozen = true},
                   {"monto", Type::Number, 12, 2, Total::Sum},
                   {"dias", Type::Number, 6, 0, Total::Average}}};
};

TEST_F(DataSheet, HasItsTextsFormatsTotalsPanesAndFilter) {
    sales.layout = {.header = "El Ceibo",
                    .title = "Ventas",
                    .comment = " Marzo \r\nCaja 1",
                    .footer = "Fin",
                    .totals = Layout::Totals::Below};
    const QString path = saved("Ventas 3/26");
    // Header, title and comment take rows 1 to 7 with their blank separators, so the names land on
    // row 8 and the data on 9 and 10. The ranges checked below follow from that. The sum is 1200.5
    // + 99.5 = 1300 and the average (10 + 2000) / 2 = 1005.
    EXPECT_THAT(readBack(path, "preserve"),
                ElementsAre("El Ceibo|||", "|||", "Ventas|||", "|||", "Marzo|||", "Caja 1|||", "|||",
                            "NRO|NOMBRE|MONTO|DIAS", "7|Ñandú|1,200.50|10", "1008|=1+1|99.50|2,000", "||1,300.00|1,005",
                            "|||", "Fin|||"));
    // The pane starts at C9: below the names and right of column B, the frozen one. The slash in
    // the sheet's name has become an underscore.
    EXPECT_THAT(structureOf(path),
                AllOf(HasText(">Ventas 3_26<"), HasText("=subtotal(9,C9:C10)"), HasText("UnfrozenTopLeft=\"C9\""),
                      HasText("Filter Area=\"A8:D10\""), HasText(">rango_tabla<"), HasText("$A$8:$D$10")));
}

TEST_F(DataSheet, TotalsMayGoAboveAndAPlacedCommentPushesTheRowsDown) {
    sales.layout = {.commentOnCell = {"uno\ndos", 1, 2}, .totals = Layout::Totals::Above};
    EXPECT_THAT(readBack(saved()), ElementsAre("|uno||", "|dos||", "||1300|1005", "|||", "NRO|NOMBRE|MONTO|DIAS",
                                               "7|Ñandú|1200.5|10", "1008|=1+1|99.5|2000"));
}

TEST_F(DataSheet, MergedValuesShowTheFirstThatIsNotBlank) {
    sales = Listing({{"dato", Type::Text, 9}, {"numero", Type::Number, 9, 2, Total::Sum}, {"texto", Type::Text, 9}});
    sales.layout = {.totals = Layout::Totals::Below, .mergesValues = true};
    // A zero counts as blank here, so the second row shows its text instead; a row with no value
    // at all stays empty.
    for (const Row& row : {Row{" ambos", 1200.5_dec, "x"}, Row{"texto", 0, " sí"}, Row{"ninguno"}})
        sales.appendRow(row);
    EXPECT_THAT(readBack(saved(), "preserve"), ElementsAre("DATO|Valor", "ambos|1200.5", "texto|sí", "ninguno|"));
}

TEST_F(DataSheet, WithoutRowsThereAreOnlyTheNames) {
    sales = Listing({{"monto", Type::Number, 12, 2, Total::Average}});
    sales.layout.totals = Layout::Totals::Below;
    const QString path = saved();
    EXPECT_THAT(readBack(path), ElementsAre("MONTO"));
    EXPECT_THAT(structureOf(path), AllOf(HasText("UnfrozenTopLeft=\"A2\""), Not(HasText("rango_tabla"))));
}

TEST(Workbook, TheEmptyDateLeavesACellAsItIs) {
    Workbook workbook;
    workbook.writeCell(1, 2, QDate(2026, 3, 16));
    workbook.writeCell(1, 2, QDate());
    workbook.writeCell(1, 1, "a");
    EXPECT_THAT(readBack(workbook.save(), "preserve"), ElementsAre("a|16/03/2026"));
}

} // namespace
