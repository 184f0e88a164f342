/*
 * Exports one listing in every format under test and checks the result, either by having a
 * spreadsheet read it or by comparing bytes, and then reads a table file back into a listing. The
 * fixture's rows hold the awkward values: quotes, accents, a text that looks like a formula, a
 * number wider than its column and an empty date. The other tests cover how file names are
 * resolved, what happens to links and when an export is refused.
 */
#include "ground/export/files/files.hpp"
#include "ground/export/files/table_file.hpp"
#include "ground/system/files.hpp"
#include "tests/support/read_back.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace listing;
using testing::ElementsAre;

namespace {

class Files : public testing::Test {
protected:
    Files() {
        sales.appendRow({12, "Ñandú \"añejo\"", -1234.5_dec, QDate(2026, 3, 16)});
        sales.appendRow({1234567, "=1+1", 0.25_dec, QDate()});
    }

    // Gives the path really written, which may differ from the name passed in by its suffix or its
    // case. The code must be a known one, because the result of formatOf is dereferenced
    // unchecked.
    QString write(const QString& code, const QString& name = "ventas") {
        return writeFile(sales, {*formatOf(code), folder.filePath(name)}, today);
    }

    const QDate today{2026, 3, 16};
    QTemporaryDir folder;
    Listing sales{{{"nro", Type::Number, 4},
                   {"nombre", Type::Text, 14},
                   {"monto", Type::Number, 9, 2},
                   {"fecha", Type::Date, 8}}};
};

TEST_F(Files, ASpreadsheetReadsEveryBinaryFormat) {
    const std::pair<QString, QString> formats[] = {{"XLS", "xls"}, {"xl5", "xls"}, {"", "xls"},
                                                   {"WK1", "WK1"}, {"WKS", "WKS"}, {"DBF", "dbf"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.first.toStdString());
        const QString path = write(format.first);
        EXPECT_EQ(path, folder.filePath("ventas." + format.second));
        // A table file holds the empty date as eight blanks.
        EXPECT_THAT(
            readBack(path).replaceInStrings(QString(8, u' '), ""),
            ElementsAre("NRO|NOMBRE|MONTO|FECHA", "12|Ñandú \"añejo\"|-1234.5|2026/03/16", "1234567|=1+1|0.25|"));
    }
}

TEST_F(Files, WhatASpreadsheetWouldAlterGoesAsText) {
    sales = Listing({{"tarjeta", Type::Number, 18}, {"nacido", Type::Date}, {"hora", Type::DateTime}});
    // Eighteen digits are more than a double holds exactly, and 1899 lies before the spreadsheet's
    // calendar of serial days, so as numbers both would come back changed.
    sales.appendRow({qint64{123456789012345678}, QDate(1899, 5, 1), QDateTime(today, QTime(14, 5, 9))});
    EXPECT_EQ(readBack(write("XLS"), "preserve").last(), "123456789012345678|01/05/1899|16/03/2026 14:05:09");
}

TEST_F(Files, ALongListingIsWrittenWholeOrRefused) {
    // Past 7 MB the header of a compound file can no longer name all its allocation tables.
    sales = Listing({{"nro", Type::Number, 5}, {"nota", Type::Text, 250}});
    for (int number = 1; number <= 16'384; ++number)
        sales.appendRow({number, QString(250, u'ñ')});
    const QString path = write("XLS");
    // With the row of names there are 16,385 rows, one more than an Excel 5 sheet can have. Both
    // codes give ventas.xls, so the reading below also shows that the refused export left the
    // earlier file whole.
    EXPECT_THROW(write("XL5"), Failure);
    const QStringList rows = readBack(path);
    EXPECT_EQ(rows.size(), 16'385);
    EXPECT_EQ(rows.last(), "16384|" + QString(250, u'ñ'));
}

TEST_F(Files, TextsAreDelimitedOrInColumns) {
    // The current row is the last one appended. Its tab and line break must come out as blanks, or
    // they would split the record.
    sales.setCurrentValue("nombre", "a\tb\nc");
    const auto content = [&](const char* code) { return QString::fromLatin1(os::readWholeFile(write(code))); };
    EXPECT_EQ(content("TXT"), "12\t\"Ñandú \"\"añejo\"\"\"\t-1234.50\t20260316\r\n1234567\t\"a b c\"\t0.25\t\r\n");
    EXPECT_EQ(content("TXB"), "12 \"Ñandú \"\"añejo\"\"\" -1234.50 20260316\r\n1234567 \"a b c\" 0.25 \r\n");
    // Columns have fixed widths here and nothing between them. The first grows from 4 to 7 to hold
    // 1234567, and the empty date still takes its eight blanks.
    EXPECT_EQ(content("DAT"), "     12Ñandú \"añejo\"  -1234.5020260316\r\n"
                              "1234567a b c              0.25        \r\n");
}

TEST_F(Files, ANameMeansOneFileHoweverItIsSpelt) {
    QDir(folder.path()).mkdir("Datos");
    EXPECT_EQ(write("TXT", "DATOS\\marzo.csv"), folder.filePath("Datos/marzo.csv"));
    // Case, the kind of slash and a blank at the end make no difference once the file exists, so
    // this overwrites marzo.csv. The listing of the folder below would show a second file.
    EXPECT_EQ(write("TXT", "datos/MARZO.CSV "), folder.filePath("Datos/marzo.csv"));
    EXPECT_THROW(write("TXT", "Datos/"), Failure);
    EXPECT_THROW(write("DBF", "ninguna/marzo"), Failure);
    EXPECT_THAT(QDir(folder.filePath("Datos")).entryList(QDir::Files | QDir::Hidden), ElementsAre("marzo.csv"));
}

TEST_F(Files, AnExportOverALinkReplacesTheLinkAndNeverWritesWhereItPoints) {
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath("kept.txt");
    ASSERT_TRUE(os::writeWholeFile(kept, "ajeno"));
    const QString dangling = elsewhere.filePath("made.txt");
    ASSERT_TRUE(QFile::link(dangling, folder.filePath("ventas.csv")));
    ASSERT_TRUE(QFile::link(kept, folder.filePath("marzo.csv")));

    for (const QString name : {"ventas.csv", "marzo.csv"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = write("TXT", name);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(os::readWholeFile(path).startsWith("12\t"));
    }
    EXPECT_FALSE(QFileInfo::exists(dangling));
    EXPECT_EQ(os::readWholeFile(kept), "ajeno");
    // System is among the filters because Qt lists broken links only with it; a link left dangling
    // would otherwise go unnoticed.
    EXPECT_THAT(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                ElementsAre("marzo.csv", "ventas.csv"))
        << "nothing is left beside them";
}

TEST_F(Files, ATableFileIsReadWithoutItsDeletedRows) {
    sales.addColumn({"observaciones1", Type::Logical});
    sales.addColumn({"observaciones2", Type::Text, 3});
    sales.appendRow({3, "Borrada"});
    sales.appendRow({4, "Café €", 9, today, true, " a"});
    const QString path = write("DBF");
    // The first byte of a table file's record is its deletion mark: a blank, or an asterisk once
    // deleted. The replacement has the same length, so the records after it keep their places.
    os::writeWholeFile(path, os::readWholeFile(path).replace("       3Borrada", "*      3Borrada"));

    const Listing all = readTableFile(path).value();
    ASSERT_EQ(all.count(), 3);
    EXPECT_THAT(*all.rows().back(), ElementsAre(4, "Café €", 9, today, true, " a"));
    // Field names in a table file have at most ten characters. Both headings would be cut to
    // OBSERVACIO, so the second gives up its last two for a number.
    EXPECT_TRUE(all.hasColumn("OBSERVACIO", Type::Logical) && all.hasColumn("OBSERVAC_2", Type::Text));
    EXPECT_EQ(readTableFile(path, {"monto < 0 and fecha = date()", today})->count(), 1);
    EXPECT_EQ(readTableFile(path, {.structureOnly = true})->count(), 0);
    EXPECT_FALSE(readTableFile(path, {"importe > 0"}));
    EXPECT_FALSE(readTableFile(folder.filePath("ninguna")));
}

} // namespace
