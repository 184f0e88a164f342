/*
 * Gives the supervisor a form over the KAVDEF fields and a text editor for the template files that
 * refer to them by code. In the editor, askTemplateFile() settles a name for both saving and
 * loading, and an empty name means that nothing is to be done. pickTemplateField() supplies the
 * bracketed reference that F4 puts into the text. The text keeps bare "\n" while it is edited, but
 * the file holds "\r\n" and Windows-1252, so saving and loading must convert in opposite
 * directions.
 */
#include "pos/templates/screens/template_screens.hpp"

#include "ground/core/code_page.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/prompt.hpp"
#include "ground/ui/kit.hpp"
#include "pos/templates/template_format.hpp"
#include "schema/preferences.hpp"
#include "shop/company/identity.hpp"

#include <QFile>

namespace pos {
namespace {

constexpr int fileNameWidth = 40;
constexpr int authorWidth = 10;
/// The editor holds a whole file, however long: a template is read only up to its 99th line, but a file that is cut on
/// saving loses what the person did not see go.
constexpr int editorCapacity = 1 << 20;

/// The file that a name means, whatever the case of its letters; the name itself for a file still to be made.
QString fileFor(const QString& name) {
    // With "RECIBO.FMT" on the disk, the name "recibo.fmt" leads to that file, so saving replaces
    // it and does not leave a second one that differs only in case.
    const QString found = os::locate(name);
    return found.isEmpty() ? name : found;
}

} // namespace

void editTemplateFields(Context& context) {
    forms::Form form(context, "Campos para Formato", KAVDEF);
    forms::Level& field = form.top();
    field.field("codigo", KAVDEF.codigo).withoutSign();
    field.field("referencia", KAVDEF.referencia, ui::Letters::AsTyped);
    field.field("code block", KAVDEF.code_block, ui::Letters::AsTyped).fixedPitch();
    field.field("largo", KAVDEF.largo).withoutSign();
    field.field("may hide", KAVDEF.may_hide, ui::Letters::AsTyped);

    forms::FormWindow window(form, "TKKavdef");
    window.useFullBanner();
    window.edit();
}

// The header's marker must stay: printing gives up on a template without "[Cabezal]". The "//"
// lines are skipped by the printer, and its walk through the template stops at "[End]".
QString templateSkeleton(QDate today, const QString& author) {
    return QStringList{"// Archivo de formato : ",
                       "// Fecha de creación : " + today.toString("dd/MM/yy"),
                       "// Autor : " + text::leftAligned(author, authorWidth),
                       "",
                       "[Cabezal]",
                       "",
                       "[Lineas]",
                       "",
                       "[Pie]",
                       "",
                       "[End]"}
        .join('\n');
}

QString pickTemplateField(Context& context) {
    forms::Prompt prompt(context, "Selección de atributo de formato", "kSelAtt", KAVDEF);
    prompt.column("Código", KAVDEF.codigo);
    prompt.column("Referencia", KAVDEF.referencia);
    prompt.column("Largo", KAVDEF.largo);
    // Both a cancelled list and one confirmed without a row count as no choice.
    if (!prompt.choose() || prompt.chosen() == nullptr)
        return {};
    const db::Row& field = *prompt.chosen();
    return templates::fieldReference(field[KAVDEF.codigo], field[KAVDEF.largo]);
}

QString askTemplateFile(Context& context, FileAction action) {
    const QString title = company::tillTitle(context);
    ui::TextField name("Nombre del archivo", fileNameWidth);
    QString accepted;

    ui::Dialog dialog(context, title);
    dialog.setHeading("Abrir/guardar archivo");
    dialog.content(ui::Column{ui::label("Ingrese la ruta completa y el nombre del archivo a abrir( guardar). No "
                                        "incluya la extensión del mismo."),
                              ui::Form{name}});
    dialog.hintConfirmAndCancel();
    // Returning false refuses the name; `accepted` is set only once the checks have passed.
    dialog.onConfirm([&] {
        const QString base = name.value().trimmed();
        const QString file = base + ".FMT";
        const bool exists = !os::locate(file).isEmpty();
        if (action == FileAction::Save && exists &&
            !context.person.confirm("El archivo " + file + " ya existe, ¿ desea sobreescribirlo ?", title, Answer::No))
            return false;
        if (action == FileAction::Open && !exists) {
            context.person.tell("El archivo " + file + " no existe", title);
            return false;
        }
        // A name of blanks alone becomes an empty result, not a file called ".fmt", so that
        // callers treat it like a cancelled dialog.
        accepted = base.isEmpty() ? QString() : base + ".fmt";
        return true;
    });
    return dialog.run() ? accepted : QString();
}

void editTemplateFiles(Context& context) {
    const company::Identity identity = company::currentIdentity(context);
    ui::MemoField text("", editorCapacity);
    text.useFixedPitch();
    // The date is read at each call, so F8 in an editor left open past midnight gives the new day;
    // the user name is the one read when the editor opened.
    const auto startAfresh = [&] { text.setText(templateSkeleton(context.clock.today(), identity.userName)); };
    startAfresh();

    ui::Panel panel(context, "Editor de archivos de formato");
    panel.content(ui::Column{text});
    panel.key(ui::F2, "Guardar archivo", [&] {
        const QString name = askTemplateFile(context, FileAction::Save);
        if (name.isEmpty())
            return;
        // The line ends are changed in a copy, so the text in the editor keeps its own.
        QString content = text.text();
        content.replace('\n', "\r\n");
        if (!os::writeWholeFile(fileFor(name), text::toCodePage1252(content)))
            context.person.warn("No se pudo guardar el archivo " + name);
    });
    panel.key(ui::F3, "Cargar archivo", [&] {
        const QString name = askTemplateFile(context, FileAction::Open);
        if (name.isEmpty())
            return;
        QFile file(fileFor(name));
        if (!file.open(QIODevice::ReadOnly)) {
            context.person.warn("No se pudo leer el archivo " + name);
            return;
        }
        QString content = text::fromCodePage1252(file.readAll());
        content.replace("\r\n", "\n");
        text.setText(content);
    });
    panel.key(ui::F4, "Insertar atributo", [&] {
        if (const QString reference = pickTemplateField(context); !reference.isEmpty())
            text.insert(reference);
        // The focus goes back to the text whether or not a field was picked.
        panel.focus(text);
    });
    panel.key(ui::F8, "Nuevo archivo", startAfresh);
    panel.key(ui::F10, "Terminar", [&] { panel.close(); });
    panel.key(ui::F5, [] {}); // the screen draws itself afresh at every wait
    panel.hint(ui::Esc, "Terminar");
    panel.run();
}

} // namespace pos
