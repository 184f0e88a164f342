#include "pos/templates/screens/template_screens.hpp"

#include "ground/core/code_page.hpp"
#include "ground/system/files.hpp"
#include "pos/templates/template_printer.hpp"
#include "schema/preferences.hpp"
#include "schema/sales.hpp"
#include "tests/support/till/counter_test.hpp"

#include <QDir>
#include <QTemporaryDir>

namespace pos {
namespace {

/// The supervisor at a till whose working folder holds the template files.
struct TemplateScreens : CounterTest {
    TemplateScreens() { QDir::setCurrent(folder.path()); }
    ~TemplateScreens() override { QDir::setCurrent(startedIn); }

    QByteArray file(const QString& name) const { return os::readWholeFile(folder.filePath(name)); }

    const QString startedIn = QDir::currentPath();
    QTemporaryDir folder;
};

TEST_F(TemplateScreens, AFieldDefinedAndWrittenIntoATemplatePrintsOnTheTicketPrinter) {
    db.from(VIAS).remove();
    shop.put(KVENTA, {{KVENTA.kventip, "TICKAA"}, {KVENTA.kvennro, 1}, {KVENTA.kvenmoneda, 1}});

    cashier.starts([&] { editTemplateFields(till); }).sees("Campos para Formato").reads("Insertar");
    cashier.enters("7").enters("NOMBRE DEL CLIENTE").enters("\"Peña\"").enters("10").enters("").reads("Insertar");
    cashier.press(Esc).isDone();
    const std::optional<db::Row> stored = db.find(KAVDEF, 7);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[KAVDEF.code_block], "\"Peña\"");
    EXPECT_EQ((*stored)[KAVDEF.largo], 10);

    cashier.starts([&] { editTemplateFiles(till); }).sees("Editor de archivos de formato");
    cashier.press({Down, Down, Down, Down, End, Enter}).types("1=Señor ");
    cashier.press(F4).sees("Selección de atributo de formato").picks("NOMBRE DEL CLIENTE");
    cashier.sees("Editor de archivos de formato").press(F2).sees("Abrir/guardar archivo").enters(" ticket ");
    cashier.press(F10).isDone();

    const QByteArray expected = "// Archivo de formato : \r\n// Fecha de creación : 16/03/26\r\n// Autor : "
                                "CAJERA    \r\n\r\n[Cabezal]\r\n1=Señor [7       ]\r\n\r\n[Lineas]\r\n\r\n[Pie]\r\n"
                                "\r\n[End]";
    EXPECT_EQ(file("ticket.fmt"), text::toCodePage1252(QString::fromUtf8(expected)));

    till.cached = *loadCachedTables(till);
    EXPECT_EQ(printFromTemplate(till, "TICKAA", 1, "TICKET.FMT", "COM2"), 0);
    EXPECT_EQ(devices.serialOutput.toLatin1(), "Se\xa4or Pe\xf1"
                                               "a\r\n\r\n\f");
}

TEST_F(TemplateScreens, TheFileDialogChecksTheNameBeforeItIsTaken) {
    os::writeWholeFile(folder.filePath("VIEJO.FMT"), "[Cabezal]");
    QString name = "sin usar";
    cashier.starts([&] { name = askTemplateFile(till, FileAction::Open); }).sees("Abrir/guardar archivo");
    cashier.enters(" nuevo ").acknowledges("El archivo nuevo.FMT no existe").press(Esc).isDone();
    EXPECT_EQ(name, "");

    cashier.starts([&] { name = askTemplateFile(till, FileAction::Open); }).sees("Abrir/guardar archivo");
    cashier.enters("viejo").isDone();
    EXPECT_EQ(name, "viejo.fmt");

    cashier.starts([&] { name = askTemplateFile(till, FileAction::Save); }).sees("Abrir/guardar archivo");
    const QString question = "El archivo viejo.FMT ya existe, ¿ desea sobreescribirlo ?";
    cashier.enters("viejo").answers(question, Answer::No);
    cashier.sees("Abrir/guardar archivo").enters("").answers(question, Answer::Yes).isDone();
    EXPECT_EQ(name, "viejo.fmt");

    ASSERT_TRUE(QFile::link(folder.filePath("falta.FMT"), folder.filePath("ENLACE.FMT")));
    cashier.starts([&] { name = askTemplateFile(till, FileAction::Save); }).sees("Abrir/guardar archivo");
    cashier.enters("enlace").answers("El archivo enlace.FMT ya existe, ¿ desea sobreescribirlo ?", Answer::No);
    cashier.sees("Abrir/guardar archivo").press(Esc).isDone();
    EXPECT_FALSE(QFile::exists(folder.filePath("falta.FMT")));
}

TEST_F(TemplateScreens, TheEditorLoadsAFileWholeAndReportsAWriteThatFails) {
    QString text = "// Largo\r\n[Cabezal]\r\n";
    for (int line = 0; line < 400; ++line)
        text += "1=" + QString(20, QChar('a' + line % 26)) + "\r\n";
    os::writeWholeFile(folder.filePath("largo.fmt"), text.toLatin1());

    cashier.starts([&] { editTemplateFiles(till); }).sees("Editor de archivos de formato");
    const QString dialog = "Abrir/guardar archivo";
    cashier.press(F3).sees(dialog).enters("largo").sees("Editor de archivos de formato").reads("// Largo");
    cashier.press(F2).sees(dialog).enters("copia").press(F2).sees(dialog).enters("falta/copia");
    cashier.acknowledges("No se pudo guardar el archivo falta/copia.fmt");
    cashier.press(F8).reads("// Autor : CAJERA").press(Esc).isDone();
    EXPECT_EQ(file("copia.fmt"), text.toLatin1());
}

TEST_F(TemplateScreens, TheFieldFormStoresCodeZeroOnAnEmptyTable) {
    db.from(KAVDEF).remove();
    cashier.starts([&] { editTemplateFields(till); }).sees("Campos para Formato").reads("Insertar");
    EXPECT_EQ(cashier.field("codigo"), "0");
    cashier.enters("0").enters("VACIO").enters("").enters("").enters("T").press(Esc).isDone();
    const std::optional<db::Row> stored = db.find(KAVDEF, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[KAVDEF.may_hide], "T");
}

} // namespace
} // namespace pos
