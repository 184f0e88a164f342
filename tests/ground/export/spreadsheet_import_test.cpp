/*
 * Imports price lists from workbooks and tabbed texts and checks the columns and rows that result,
 * then the limits that keep a hostile or huge file from using up the machine. Files come from
 * three sources: our own writers, the spreadsheet application converting them, and archives put
 * together part by part when a test needs contents that no writer would give. A refused file must
 * leave one message for the person, and the last test reads a sheet in a separate process with
 * bounded memory and time.
 */
#include "ground/export/files/spreadsheet_import.hpp"

#include "ground/export/files/data_sheet.hpp"
#include "ground/export/files/excel.hpp"
#include "ground/export/files/workbook.hpp"
#include "ground/system/apart.hpp"
#include "ground/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"

#include <QTemporaryDir>

#include <zip.h>

#include <unistd.h>

namespace listing {
namespace {

using testing::ElementsAre;

/// A price list as the shop's suppliers send it.
struct SpreadsheetImport : DatabaseTest {
    SpreadsheetImport() {
        // The longest description is in the last row, so a width taken from the first would be too
        // small. The fourth column is never filled and has to come back as 0.
        prices.appendRow({QDate(2026, 3, 2), Decimal::scaled(125, 1), QString(45, 'a')});
        prices.appendRow({QDate(2026, 3, 3), Decimal(), "Sin precio todavía"});
        prices.appendRow({QDate(2026, 3, 4), 7, QString(50, 'b')});
    }

    QString ours(const QString& name, const Listing& listing) const {
        Workbook workbook;
        writeDataSheet(workbook, listing);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(os::copyFile(workbook.save(), path));
        return path;
    }

    /// The same sheet as the spreadsheet application writes it.
    QString theirs(const QString& source, const QString& name) const {
        const QString path = folder.filePath(name);
        // The converter picks the format to write from the suffix of the target's name.
        const Verdict verdict = judge("ssconvert", {source, path});
        EXPECT_TRUE(verdict.accepted) << verdict.complaints.toStdString();
        return path;
    }

    // Moves the listing's cursor to its end, which is why it can't take a constant listing.
    static QStringList rowsOf(Listing& cursor) {
        QStringList rows;
        for (cursor.goToFirst(); !cursor.atEnd(); cursor.goToNext()) {
            QStringList cells;
            for (const Column& column : cursor.columns())
                cells.append(cursor.currentValue(column.name).toString());
            rows.append(cells.join(" | "));
        }
        return rows;
    }

    /// An .xlsx of those parts, each zipped or only stored.
    QString workbook(const QString& name, const std::vector<std::pair<QString, QByteArray>>& parts, bool zipped) const {
        const QString path = folder.filePath(name);
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_TRUE(archive);
        for (const auto& [part, content] : parts) {
            // The last argument, 0, leaves the bytes with the caller: the archive only points at
            // them until it is closed, so the parts must live that long.
            zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, part.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
            EXPECT_GE(index, 0);
            // Storing a part uncompressed keeps it clear of the limit on how far a part may
            // expand, so that a test can reach another limit.
            zip_set_file_compression(archive, index, zipped ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        // The archive is really written here; before this call nothing of the parts is on disk.
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    static QByteArray sheetOf(const QByteArray& rows) {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
               "</sheetData></worksheet>";
    }

    Listing prices{{{"Fecha", Type::Date, 8},
                    {"Importe", Type::Number, 12, 2},
                    {"Descripción", Type::Text, 60},
                    {"Precio Unitario", Type::Number, 12, 2}}};
    QTemporaryDir folder;
};

TEST_F(SpreadsheetImport, OurWorkbooksAndTheSpreadsheetsReadAlike) {
    const QString xlsx = ours("precios.xlsx", prices);
    const QString xls = folder.filePath("precios.xls");
    ASSERT_TRUE(os::writeWholeFile(xls, excelFile(prices, Format::Excel97)));
    const QString expected[] = {"02/03/26 | 12.5 | " + QString(45, 'a') + " | 0",
                                "03/03/26 | 0 | Sin precio todavía | 0", "04/03/26 | 7 | " + QString(50, 'b') + " | 0"};

    // Each of our two files is read as it is and also after conversion to the other format, so
    // both readers meet both writers.
    for (const QString& path : {xlsx, xls, theirs(xlsx, "de_ellos.xls"), theirs(xls, "de_ellos.xlsx")}) {
        Listing cursor;
        ASSERT_TRUE(importSheet(context, path, cursor)) << path.toStdString();
        // Names are cut to ten characters after the accented letter has become an underscore.
        EXPECT_THAT(cursor.columns(),
                    ElementsAre(testing::Field(&Column::name, "FECHA"), testing::Field(&Column::name, "IMPORTE"),
                                testing::Field(&Column::name, "DESCRIPCI_"),
                                testing::Field(&Column::name, "PRECIO_UNI")))
            << path.toStdString();
        EXPECT_EQ(cursor.columns()[0].type, Type::Date);
        EXPECT_EQ(cursor.columns()[1].type, Type::Number);
        // The listing was written with two decimals, but imported numbers get four whatever the
        // source had.
        EXPECT_EQ(cursor.columns()[1].decimals, 4);
        EXPECT_EQ(cursor.columns()[2].width, 50) << "the longest text, not the first";
        EXPECT_THAT(rowsOf(cursor), ElementsAre(expected[0], expected[1], expected[2])) << path.toStdString();
    }
}

TEST_F(SpreadsheetImport, TheRowsEndAtTheFirstRowOfBlankCells) {
    const QString path = folder.filePath("corte.txt");
    // The third row holds a 0, which counts as a value, so it is kept. The fourth holds nothing
    // but its tab and ends the reading: Fideos never arrives.
    ASSERT_TRUE(os::writeWholeFile(path, "Codigo\tNombre\r\n1\tYerba\r\n0\t\r\n\t\r\n3\tFideos\r\n"));
    Listing cursor({{"VIEJO", Type::Text, 5}});
    ASSERT_TRUE(importSheet(context, path, cursor));
    EXPECT_THAT(rowsOf(cursor), ElementsAre("1 | Yerba" + QString(), "0 | "));
    // The longest name has five letters, so 30 is a least width and not one taken from the texts.
    EXPECT_EQ(cursor.columns()[1].width, 30);

    EXPECT_FALSE(importSheet(context, folder.filePath("no_existe.xlsx"), cursor));
    EXPECT_THAT(rowsOf(cursor), ElementsAre("1 | Yerba", "0 | ")) << "a missing file leaves the rows as they were";
    EXPECT_THAT(person.shown, ElementsAre(HasText("No existe el archivo")));
}

TEST_F(SpreadsheetImport, AFileThatWouldTakeTheMachinesMemoryOrTimeIsRefusedByItsBound) {
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Codigo</t></is></c></row>";
    QByteArray farColumn;
    // IV is column 256. Only 65,536 cells are present, but a grid reaching that column would have
    // 256 times as many, over 16 million. The limit therefore has to count the blanks that a far
    // cell brings with it.
    for (int row = 1; row <= 65536; ++row)
        farColumn += "<row><c r=\"IV" + QByteArray::number(row) + "\"><v>1</v></c></row>";
    // One text more than the limit. The part is about 5 MB, well under the limit on size, and is
    // stored uncompressed below because such repetition would shrink more than 100 times.
    QByteArray strings = "<sst>" + QByteArray("<si/>").repeated(1'000'001) + "</sst>";
    const QString sheetPart = "xl/worksheets/sheet1.xml";
    QString tabbed = folder.filePath("tabs.txt");
    os::writeWholeFile(tabbed, "Codigo" + QByteArray(2000, '\t') + "\r\n1\r\n");
    QString huge = folder.filePath("enorme.txt");
    // Five bytes repeated 7 × 1024 × 1024 times make 35 MB, which passes the limit for a text file
    // too.
    os::writeWholeFile(huge, QByteArray("1\t2\r\n").repeated(7 * 1024 * 1024));

    // Each file is meant to meet one limit, named beside it. The first breaks two, as 33 MB of
    // blanks also shrink more than 100 times, and the size is the reason expected. The column of
    // twenty letters would overflow a 64-bit number if it were simply added up.
    const std::vector<std::pair<QString, QString>> cases{
        {workbook("grande.xlsx", {{sheetPart, sheetOf(cell + QByteArray(33 * 1024 * 1024, ' '))}}, true),
         "tiene una parte que descomprimida pasa de 32 MB"},
        {workbook("bomba.xlsx", {{sheetPart, sheetOf(cell + QByteArray(2 * 1024 * 1024, ' '))}}, true),
         "tiene una parte que se descomprime a más de 100 veces su tamaño"},
        {workbook("textos.xlsx", {{sheetPart, sheetOf(cell)}, {"xl/sharedStrings.xml", strings}}, false),
         "pasa de 1.000.000 textos"},
        {workbook("lejos.xlsx", {{sheetPart, sheetOf(farColumn)}}, false), "pasa de 2.000.000 celdas"},
        {workbook("celda.xlsx", {{sheetPart, sheetOf("<row><c r=\"AAAAAAAAAAAAAAAAAAAA1\"><v>1</v></c></row>")}},
                  false),
         "nombra la celda «AAAAAAAAAAAAAAAAAAAA1», que no existe"},
        {tabbed, "tiene en su línea 1 más de 1.024 columnas"},
        {huge, "pasa de 32 MB"},
    };
    for (const auto& [path, reason] : cases) {
        // The messages gather from one import to the next, so they are cleared for the comparison
        // to see this file's alone.
        person.shown.clear();
        Listing cursor;
        EXPECT_FALSE(importSheet(context, path, cursor)) << path.toStdString();
        EXPECT_THAT(person.shown, ElementsAre("El archivo " + path + ' ' + reason));
    }

    Listing cursor;
    ASSERT_TRUE(importSheet(context, workbook("bien.xlsx", {{sheetPart, sheetOf(cell)}}, true), cursor))
        << "a small part may shrink as much as it likes";
    EXPECT_THAT(cursor.columns(), ElementsAre(testing::Field(&Column::name, "CODIGO")));
}

TEST_F(SpreadsheetImport, TheTextOfAllCellsIsBoundedTogetherAndASharedTextIsKeptOnce) {
    // Gives a heading and then as many cells as asked, all pointing at the single shared text
    // number 0. The file stays small while the text it stands for grows with each cell.
    const auto sharedBy = [](int rows, const QByteArray& text) {
        QByteArray cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nombre</t></is></c></row>";
        for (int row = 2; row <= rows + 1; ++row)
            cells += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) +
                     "\" t=\"s\"><v>0</v></c></row>";
        return std::vector<std::pair<QString, QByteArray>>{
            {"xl/worksheets/sheet1.xml", sheetOf(cells)},
            {"xl/sharedStrings.xml", "<sst><si><t xml:space=\"preserve\">" + text + "</t></si></sst>"}};
    };
    // The spreadsheet writes an .xls with one shared text for cells that hold the same.
    const auto xlsSharing = [&](const QString& name, int rows, char letter) {
        Listing names{{{"Nombre", Type::Text, 8000}}};
        for (int row = 0; row < rows; ++row)
            names.appendRow({QString(8000, QChar(letter))});
        return theirs(ours(name + ".xlsx", names), name + ".xls");
    };
    const QString tooMuch = "pasa de 64.000.000 letras en el texto de sus celdas";
    // 8.000 letters in 30.000 cells of an .xls, and 4 million that end in a blank in 100 of an .xlsx.
    const std::vector<std::pair<QString, QString>> cases{
        {xlsSharing("compartido", 30'000, 'a'), tooMuch},
        {workbook("largo.xlsx", sharedBy(100, QByteArray(4'000'000, 'b') + ' '), false), tooMuch},
    };
    for (const auto& [path, reason] : cases) {
        person.shown.clear();
        Listing cursor;
        EXPECT_FALSE(importSheet(context, path, cursor)) << path.toStdString();
        EXPECT_THAT(person.shown, ElementsAre("El archivo " + path + ' ' + reason));
    }

    // Within the bound, the cells of one text hold it once, however it is trimmed.
    for (const QString& path : {workbook("quince.xlsx", sharedBy(15, QByteArray(4'000'000, 'c') + ' '), false),
                                xlsSharing("siete", 7000, 'd')}) {
        Listing cursor;
        ASSERT_TRUE(importSheet(context, path, cursor)) << path.toStdString();
        EXPECT_EQ(cursor.count(), path.endsWith("xls") ? 7000 : 15) << path.toStdString();
        const QString first = cursor.currentValue("NOMBRE").text();
        EXPECT_FALSE(first.endsWith(' '));
        int copies = 0;
        // The blank at the end of the .xlsx text is trimmed on import. Trimming it cell by cell
        // would give each its own copy, so the check compares the buffers behind the strings and
        // not their letters.
        for (; !cursor.atEnd(); cursor.goToNext())
            copies += cursor.currentValue("NOMBRE").text().isSharedWith(first) ? 0 : 1;
        EXPECT_EQ(copies, 0) << path.toStdString();
    }
}

TEST_F(SpreadsheetImport, ASheetWithinItsBoundsIsReadInAFewTimesItsSize) {
    // 31 MB of elements that hold no cell: as a tree, each of them took more memory than the part's whole bytes.
    const QByteArray filler = QByteArray("<x/>").repeated(31 * 1024 * 1024 / 4);
    const QString path =
        workbook("relleno.xlsx",
                 {{"xl/worksheets/sheet1.xml",
                   sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Codigo</t></is></c></row>" + filler +
                           "<row r=\"2\"><c r=\"A2\"><v>7</v></c></row>")}},
                 false);
    using namespace std::chrono_literals;
    const os::Apart read = os::runApart(
        [&](int output) {
            const Sheet sheet = readSheet(path);
            // The second row's first cell is sent back or, if the reading failed, its reason, so
            // that a failing comparison shows what went wrong.
            const QByteArray said = sheet.cells ? (*sheet.cells)[1][0].toString().toUtf8() : sheet.failure.toUtf8();
            return write(output, said.constData(), said.size()) == said.size();
        },
        {.memory = 256 * 1024 * 1024, .time = 10s, .largestOutput = 1000});
    EXPECT_EQ(read.end, os::Apart::End::Finished);
    EXPECT_EQ(read.output.toStdString(), "7");
}

} // namespace
} // namespace listing
