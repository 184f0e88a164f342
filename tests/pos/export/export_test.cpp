/*
 * Drives the export dialog and a grid's context menu through a scripted operator, and checks the
 * chosen destination, the files written, the printed lines and the messages. The fixture makes a
 * temporary folder the working directory, so plain names such as marzo.xls land there, and fills a
 * small list with headings and values that are awkward to export. `asks()` opens the dialog alone
 * and leaves its answer in `chosen`; `fromTheMenu()` reaches the same dialog from a panel around
 * the list. Both return the operator, whose chained steps must follow the order in which the
 * screens appear.
 */
#include "ground/export/screens/output.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/kit.hpp"
#include "pos/export/export_dialog.hpp"
#include "tests/support/read_back.hpp"
#include "tests/support/till/counter_test.hpp"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <numeric>

using listing::Format;
using testing::ElementsAre;

namespace {

constexpr auto dialog = "Exportación a un archivo";

class Export : public CounterTest {
protected:
    Export() {
        QDir::setCurrent(folder.path());
        pos::offerGridExport(till);
        // `rows` is read at each fetch, so a test may change it after the fixture is built. The
        // result is the numbers 1 to the smaller of `limit` and `rows`.
        list.source([this](int limit) {
            std::vector<int> numbers(std::min(limit, rows));
            std::iota(numbers.begin(), numbers.end(), 1);
            return numbers;
        });
        list.column("Número", [](int number) { return number; });
        list.column("Total", [](int number) { return Decimal(number) * 1000 / 3; });
        // Repeats the heading before it, which must come out as TOTAL_2, and mixes text with
        // numbers; the text starts with = and has to come back as text.
        list.column("Total", [](int number) { return number == 1 ? Value("=sí") : Value(number); });
        // A heading that starts with a digit gains an X in the exported name. Row 1 is today, row
        // 2 tomorrow.
        list.column("1er pago", [](int number) { return today.addDays(number - 1); });
    }
    // A destructor's body runs before its members are destroyed, so the process has left the
    // temporary folder by the time `folder` removes it.
    ~Export() override { QDir::setCurrent(usualFolder); }

    ScriptedOperator& asks(std::optional<Format> fixed = {}) {
        return cashier.starts([this, fixed] { chosen = pos::askExportDestination(till, fixed); }).sees(dialog);
    }

    // The panel is started just once: while it runs, a further call goes on with the same list,
    // and so keeps an order set by clicking its headings.
    ScriptedOperator& fromTheMenu(const QString& entry) {
        if (!cashier.running()) {
            cashier.starts([this] {
                ui::Panel panel(till, "Cobros");
                panel.content(list);
                panel.run();
            });
        }
        return cashier.sees("Cobros").clicksFirstHeading(Qt::RightButton).sees("Esta lista").picks(entry);
    }

    const QString usualFolder = QDir::currentPath();
    QTemporaryDir folder;
    // Empty after Esc; read it only after `isDone()`, when the dialog has returned.
    std::optional<listing::Destination> chosen;
    ui::List<int> list;
    int rows = 2;
};

TEST_F(Export, TheDialogWantsANameAndAsksAboutTheVeryFileThatWouldBeWritten) {
    os::writeWholeFile("marzo.xls", "antes");
    os::writeWholeFile("abril.txt", "antes");
    // The first Enter moves from the format to the name, the second confirms an empty name.
    asks().press({Enter, Enter}).acknowledges("Ingrese el nombre").sees(dialog);
    cashier.enters(" marzo ").answers("El archivo marzo.xls ya existe", Answer::No).sees(dialog).press(Esc).isDone();
    EXPECT_FALSE(chosen);

    // The file is of the format's kind, whatever extension the name brings.
    asks().press(Enter).types("abril.TXT").press(ShiftTab).types("T").clicks("Confirmar");
    // The typed .TXT gives way to the format's own .txt, while the foreign .csv below stays as
    // part of the name and .txt is added.
    cashier.answers("El archivo abril.txt ya existe", Answer::Yes).isDone();
    EXPECT_EQ(chosen->format, Format::Tabbed);
    EXPECT_EQ(chosen->name, "abril.txt");
    asks().press(Enter).types("abril.csv").press(ShiftTab).types("T").clicks("Confirmar").isDone();
    EXPECT_EQ(chosen->name, "abril.csv.txt");

    QFile::link("falta.xls", "informe.xls"); // a link to nothing would make its target
    // `QFile::exists` follows links and is false for this one, so the question shows that the link
    // itself is noticed.
    asks().press(Enter).types("informe").press(Enter);
    cashier.answers("El archivo informe.xls ya existe", Answer::No).sees(dialog).press(Esc).isDone();
}

TEST_F(Export, TheFormatComesFromTheCallerOrFromTheSettings) {
    settings.setLocals("formato", "prn");
    EXPECT_EQ(asks().field("Formato de salida"), "Impresora");
    // A single Enter ends the dialog, for a printer needs no file name.
    cashier.press(Enter).isDone();
    EXPECT_EQ(chosen->format, Format::Printer);

    asks(Format::Screen).press(Enter).isDone();
    EXPECT_EQ(chosen->format, Format::Screen);
    // With the format fixed by the caller, the name is the first thing entered.
    asks(Format::Lotus2).enters("marzo").isDone();
    EXPECT_EQ(chosen->name, "marzo.WK1");

    settings.setLocals("formato", "DBF");
    asks().press(Enter).enters("marzo").isDone();
    EXPECT_EQ(chosen->format, Format::Excel97);
}

TEST_F(Export, AGridGoesOutWithTheRowsNotYetFetched) {
    rows = 10'001;
    fromTheMenu("Exportar a un archivo").sees(dialog).press(Enter).enters("cobros").sees("Cobros");
    EXPECT_EQ(cashier.status(), "Exportado a cobros.xls");
    EXPECT_THAT(cashier.strip(), HasText("10000"));
    const QStringList lines = readBack("cobros.xls", "preserve");
    // The heading line and 10,000 rows: one fewer than the 10,001 that the source can give.
    ASSERT_EQ(lines.size(), 10'001);
    EXPECT_THAT(lines.first(3),
                ElementsAre("N_MERO|TOTAL|TOTAL_2|X1ER_PAGO", "1|333.33|=sí|16/03/2026", "2|666.67|2|17/03/2026"));
}

TEST_F(Export, EscAbandonsALongExport) {
    rows = 600;
    // Esc is already waiting when the export begins, so the export has to look at the keyboard
    // while it runs.
    fromTheMenu("Exportar a un archivo").sees(dialog).typesAhead({"\ncobros\n", Esc});
    cashier.answers("¿Cancela el programa?", Answer::Yes).sees("Cobros");
    EXPECT_FALSE(QFile::exists("cobros.xls"));
}

TEST_F(Export, AFileThatCannotBeWrittenIsAMessage) {
    // A folder with the file's name cannot be opened for writing by any user, whereas file
    // permissions would not stop an administrator.
    QDir().mkdir("cobros.xls");
    fromTheMenu("Exportar a un archivo").sees(dialog).press(Enter).enters("cobros");
    cashier.answers("El archivo cobros.xls ya existe", Answer::Yes);
    cashier.acknowledges("no se puede escribir el archivo cobros.xls").sees("Cobros");
}

// An export goes where the till keeps them, its working folder: a name is a file's, and no folder's.
TEST_F(Export, ANameWithAFolderIsRefusedInTheDialog) {
    fromTheMenu("Exportar a un archivo").sees(dialog).press(Enter).enters("ninguna/cobros");
    cashier.acknowledges("sin carpeta").sees(dialog).press(Esc).sees("Cobros");
    EXPECT_FALSE(QFileInfo::exists("ninguna"));
}

TEST_F(Export, AGridIsPrintedInTheOrderShownOnceAPrinterIsChosen) {
    fromTheMenu("Listar por impresora").sees("Imprimir").press(Esc).sees("Cobros");
    EXPECT_TRUE(printer.documents.empty());

    // Two clicks sort the first column downwards, so row 2 is printed before row 1.
    cashier.clicksFirstHeading().clicksFirstHeading();
    fromTheMenu("Listar por impresora").sees("Imprimir").press(Enter).sees("Cobros");
    EXPECT_THAT(printer.documents.at(0).lines(), ElementsAre(HasText("Cobros"), "N_MERO TOTAL TOTAL_2 X1ER_PAGO",
                                                             "2 666,67 2 17/03/26", "1 333,33 =sí 16/03/26"));
}

TEST_F(Export, TheScreenShowsTheChosenFields) {
    listing::Listing sales({{"nombre", listing::Type::Text, 9}, {"nro"}, {"monto", listing::Type::Number, 9, 2}});
    sales.appendRow({"Yerba", 1, 100});
    // The field list selects and orders: monto comes first, and nro is left out.
    cashier.starts([&] { listing::sendListing(till, sales, {Format::Screen}, {"monto", "nombre"}); }).sees("Reporte");
    EXPECT_THAT(cashier.rows(), ElementsAre("100,00 | Yerba"));
    cashier.press(Esc).isDone();
}

TEST_F(Export, AWorkbookIsHandedToTheDesktop) {
    const QByteArray path = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    // With only the empty temporary folder in PATH no desktop opener is found. The guard above
    // puts PATH back even when an assertion ends the test early.
    qputenv("PATH", folder.path().toUtf8());
    fromTheMenu("Abrir en Microsoft Excel").acknowledges("Imposible abrir aplicación Microsoft Excel").sees("Cobros");

    // The desktop's handler names the file through a pipe, so that reading the pipe waits for it.
    qputenv("PATH", folder.path().toUtf8() + ':' + path);
    judge("mkfifo", {"opened"});
    // The script blocks on the pipe until `cat` reads it below, so the till has to return to the
    // panel without waiting for the script to end.
    os::writeWholeFile("xdg-open", "#!/bin/sh\nprintf %s \"$1\" > opened\n");
    QFile::setPermissions("xdg-open", QFile::ReadOwner | QFile::ExeOwner);
    fromTheMenu("Abrir en Microsoft Excel").sees("Cobros");
    EXPECT_EQ(cashier.status(), "");
    // `timeout` ends the wait after 30 seconds if the script never writes. Entry 1 is the first
    // row, after the heading.
    EXPECT_EQ(readBack(judge("timeout", {"30", "cat", "opened"}).output).value(1), "1|333.33|=sí|2026/03/16");
}

} // namespace
