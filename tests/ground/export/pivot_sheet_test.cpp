/*
 * Summarises a few sales by branch, family and month and checks the resulting cells, first as
 * plain values and then in a saved workbook. A table is described by adding its row, column, page
 * and data fields, after which pivotCells works out the whole grid from the listing. The last test
 * puts such a table on a sheet after the data and has the spreadsheet export each sheet to its own
 * text file.
 */
#include "ground/export/files/pivot_sheet.hpp"

#include "ground/export/files/data_sheet.hpp"
#include "ground/system/files.hpp"
#include "tests/support/read_back.hpp"

#include <QDir>
#include <QTemporaryDir>

namespace listing {
namespace {

using testing::ElementsAre;

// Makes one text of each row so that a whole grid can be compared at once; a blank cell shows as
// nothing between two bars.
QStringList joined(const std::vector<std::vector<Value>>& cells) {
    QStringList rows;
    for (const std::vector<Value>& row : cells) {
        QStringList texts;
        for (const Value& value : row)
            texts.append(value.toString());
        rows.append(texts.join(" | "));
    }
    return rows;
}

/// A month of sales by branch and family.
struct PivotSheets : testing::Test {
    PivotSheets() {
        const std::tuple<const char*, const char*, const char*, int> rows[] = {
            {"CENTRO", "ALMACEN", "ENE", 100}, {"CENTRO", "ALMACEN", "FEB", 50},  {"CENTRO", "BEBIDAS", "ENE", 30},
            {"POCITOS", "ALMACEN", "FEB", 20}, {"POCITOS", "LIMPIEZA", "ENE", 5},
        };
        for (const auto& [branch, family, month, amount] : rows)
            sales.appendRow({branch, family, month, amount});
    }

    Listing sales{{{"SUCURSAL", Type::Text, 10},
                   {"FAMILIA", Type::Text, 10},
                   {"MES", Type::Text, 3},
                   {"IMPORTE", Type::Number, 12, 2}}};
};

TEST_F(PivotSheets, RowsAndColumnsAddUpWithSubtotalsAndGrandTotals) {
    PivotTable table{.name = "Por sucursal", .totals = PivotTable::GrandTotals::Both};
    table.addRowField("SUCURSAL", true).caption = "Sucursal";
    table.addRowField("FAMILIA");
    // The last argument turns the order round, so FEB comes before ENE.
    table.addColumnField("MES", false, true);
    table.addDataField("IMPORTE");
    // A field that the listing lacks is passed over: the grid has no page line for it.
    table.addPageField("NO_EXISTE");
    // A pair without sales stays blank and isn't shown as 0. For CENTRO, ENE adds 100 + 30 = 130
    // and, with the 50 of FEB, its subtotal is 180. The last row adds the branches, 180 + 25 =
    // 205, and not the subtotals a second time.
    EXPECT_THAT(joined(pivotCells(sales, table)),
                ElementsAre("Sucursal | FAMILIA | FEB | ENE | Total Suma de IMPORTE",
                            "CENTRO | ALMACEN | 50 | 100 | 150", "CENTRO | BEBIDAS |  | 30 | 30",
                            "CENTRO Total |  | 50 | 130 | 180", "POCITOS | ALMACEN | 20 |  | 20",
                            "POCITOS | LIMPIEZA |  | 5 | 5", "POCITOS Total |  | 20 | 5 | 25",
                            "Total general |  | 70 | 135 | 205"));
}

TEST_F(PivotSheets, HiddenItemsLeaveTheirRowsOutAndFunctionsOtherThanSumsAreNamed) {
    PivotTable table{.name = "Familias"};
    table.addPageField("SUCURSAL").caption = "Sucursal";
    table.addRowField("FAMILIA").itemCaptions = {{"ALMACEN", "Almacén"}};
    // LIMPIEZA disappears from the rows, but the page field above still says that all branches are
    // shown.
    table.field("FAMILIA").hiddenItems = {"LIMPIEZA"};
    table.addDataField("IMPORTE", PivotTable::Function::Average);
    table.addDataField("IMPORTE", PivotTable::Function::Count).caption = "Ventas";
    // ALMACEN has three sales, so its average is (100 + 50 + 20) / 3, kept to the full precision
    // of a decimal. This table asks for no totals and gets no closing row.
    EXPECT_THAT(joined(pivotCells(sales, table)),
                ElementsAre("Sucursal | (Todas)", "", "FAMILIA | Promedio de IMPORTE | Cuenta de Ventas",
                            "Almacén | 56.66666666666666666666666666666667 | 3", "BEBIDAS | 30 | 1"));
}

TEST_F(PivotSheets, TheWorkbookHasASheetForEachTableAfterTheRows) {
    PivotTable table{.name = "Meses", .totals = PivotTable::GrandTotals::Columns};
    table.addRowField("MES");
    table.addDataField("IMPORTE").numberFormat = "0.00";
    Workbook workbook("Ventas");
    writeDataSheet(workbook, sales);
    writePivotSheet(workbook, sales, table);
    QTemporaryDir folder;
    const QString path = folder.filePath("ventas.xlsx");
    ASSERT_TRUE(os::copyFile(workbook.save(), path));

    // The spreadsheet replaces %n with the sheet's number, counted from 0. The data was written
    // first, so the table's sheet is number 1.
    const QString pattern = folder.filePath("hoja.%n.csv");
    ASSERT_TRUE(judge("ssconvert", {"-S", "-T", "Gnumeric_stf:stf_assistant", "-O",
                                    "separator=| quoting-mode=never eol=unix format=preserve", path, pattern})
                    .accepted);
    EXPECT_EQ(QString::fromUtf8(os::readWholeFile(folder.filePath("hoja.1.csv"))),
              "Meses|\n|\nMES|Suma de IMPORTE\nENE|135.00\nFEB|70.00\nTotal general|205.00\n")
        << "the table's name heads its sheet";
}

} // namespace
} // namespace listing
