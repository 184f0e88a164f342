/*
 * Tests the panel that asks where an exported grid goes, first on its own and then from the
 * heading of a form's grid. A typed name is completed and put in capitals, while a file picked
 * from the folders keeps its name and needs a yes before it is overwritten.
 */
#include "backoffice/export/export_panel.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "schema/credit_terms.hpp"
#include "tests/support/office/office_test.hpp"

#include <QDir>
#include <QTemporaryDir>

using listing::Format;

namespace {

constexpr auto panel = "Exportación a un archivo";
constexpr auto nameField = "Ingrese el nombre completo del archivo";

class ExportPanel : public OfficeTest {
protected:
    ExportPanel() { QDir(folder.path()).mkdir("datos"); }
    // The body runs before folder and chosen are destroyed, which matters because the prompt's
    // lambda writes chosen through this.
    ~ExportPanel() override { clerk.walksAway(); }

    // The answer lands in chosen only when the panel closes, so read it after isDone.
    ScriptedOperator& asks(std::optional<Format> fixed = {}) {
        return clerk.starts([this, fixed] { chosen = backoffice::askGridExportDestination(office, fixed); })
            .sees(panel);
    }

    QTemporaryDir folder;
    std::optional<listing::Destination> chosen;
};

TEST_F(ExportPanel, CompletesTheNameInCapitals) {
    // Only the file name changes case: DATOS finds the existing folder datos. An extension of the
    // format is not doubled, but .txt is not one for Columnar, so .DAT follows it.
    const std::tuple<Format, QString, QString> cases[] = {{Format::Excel5, "DATOS\\lista", "datos/LISTA.XLS"},
                                                          {Format::Excel97, "lista.xls", "LISTA.XLS"},
                                                          {Format::Columnar, "lista.txt", "LISTA.TXT.DAT"}};
    for (const auto& [format, typed, completed] : cases) {
        asks(format).enters(folder.filePath(typed)).isDone();
        EXPECT_EQ(chosen->name, folder.filePath(completed));
        EXPECT_EQ(chosen->format, format);
    }
    asks().press(alt('C')).acknowledges("Ingrese el nombre del archivo").sees(panel).press(Esc).isDone();
    // The loop left a destination in chosen, so this also shows that leaving the panel clears it.
    EXPECT_FALSE(chosen);
}

TEST_F(ExportPanel, TheGridOfAFormGoesOutWithoutItsBlankLine) {
    db.insert(PERFIL, {{PERFIL.PlazCod, 1}});
    db.insert(PLAZOS, {{PLAZOS.PlazCod, 1}, {PLAZOS.PlazDias, 30}, {PLAZOS.PlazPorcen, 100}});
    backoffice::offerGridExport(office);
    clerk.starts([this] {
        forms::Form form(office, "Perfiles", PERFIL);
        form.top().field("Perfil", PERFIL.PlazCod);
        forms::Grid& lines = form.top().grid(PLAZOS);
        lines.field("Días", PLAZOS.PlazDias);
        lines.field("Porcentaje", PLAZOS.PlazPorcen);
        forms::edit(form, "TPrueba");
    });
    clerk.sees("Perfiles").clicksFirstHeading(Qt::RightButton).sees("Esta lista").picks("Exportar a un archivo");
    clerk.sees(panel).enters(folder.filePath("plazos")).enters("T").sees("Perfiles");
    // One stored line gives one line of text; the grid's empty line for a new entry would have
    // added a second.
    EXPECT_EQ(os::readWholeFile(folder.filePath("PLAZOS.TXT")), "30\t100.00\r\n");
}

TEST_F(ExportPanel, AFileChosenInTheFoldersIsNotOverwrittenUnasked) {
    const QString existing = folder.filePath("datos/una lista con un nombre bastante largo.xls");
    os::writeWholeFile(existing, "antes");
    os::writeWholeFile(folder.filePath("datos/notas.txt"), "");
    asks().press(F4).sees("Seleccionar archivo").enters(folder.path()).press(Enter).picks("datos/");
    clerk.doesNotRead("notas.txt").picks("una lista").sees(panel);
    // Leaving the folders without a choice keeps the name already in the field.
    clerk.press(F4).sees("Seleccionar archivo").press(Esc).sees(panel);
    EXPECT_EQ(clerk.field(nameField), existing);

    // No returns to the panel with the name still there, so confirming again repeats the question.
    clerk.press({Enter, Enter}).answers("ya existe, ¿ desea sobreescribirlo ?", Answer::No).sees(panel);
    clerk.clicks("Confirmar").answers(existing, Answer::Yes).isDone();
    EXPECT_EQ(chosen->name, existing);
}

} // namespace
