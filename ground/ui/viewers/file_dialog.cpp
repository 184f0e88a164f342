/*
 * Lets the user walk the folders or type a name until a path that is not a folder is chosen. Both
 * ways end in `open`, which either moves `folder` and reloads the list or stores the path and
 * accepts the dialog. The list is built from `folder` and the selected type, so a change to either
 * needs a reload. The callbacks capture locals by reference, and these live until `run` returns.
 */
#include "ground/ui/viewers/file_dialog.hpp"

#include "ground/ui/kit.hpp"

#include <QDir>

namespace ui {
namespace {

constexpr auto exportTypes = "Microsoft Excel worksheet:XLS;Lotus 1-2-3 revision 2.x spreadsheet:WK1;"
                             "Lotus 1-2-3 spreadsheet:WKS;Texto delimitado por tabulaciones:TXT;DBF (dBASE):DBF";
constexpr int longestPath = 255;

std::vector<ChoiceField::Option> optionsOf(const QString& types) {
    std::vector<ChoiceField::Option> options;
    for (const QString& type : types.split(';', Qt::SkipEmptyParts)) {
        // The extension follows the last colon and the description ends at the first: "DBF
        // (dBASE):DBF" shows as "DBF (dBASE) (*.DBF)".
        const QString extension = type.section(':', -1).trimmed();
        options.emplace_back(extension, type.section(':', 0, 0).trimmed() + " (*." + extension + ')');
    }
    return options;
}

/// The way up, the folders and then the files of that extension.
std::vector<QFileInfo> entriesOf(const QDir& folder, const QString& extension) {
    // `AllDirs` keeps folders in view whatever the name filter, which then narrows only the files;
    // without it, folders that don't match the extension would vanish.
    const QFileInfoList found =
        folder.entryInfoList({"*." + extension}, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                             QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    std::vector<QFileInfo> entries(found.begin(), found.end());
    if (!folder.isRoot())
        entries.emplace(entries.begin(), folder, "..");
    return entries;
}

} // namespace

QString chooseFile(Context& context, const QString& types) {
    QDir folder = QDir::current();
    TextField name("Archivo", longestPath);
    ChoiceField type("Tipo", optionsOf(types.trimmed().isEmpty() ? exportTypes : types));
    List<QFileInfo> entries;
    entries.source([&] { return entriesOf(folder, type.value()); });
    entries.column("Nombre", [](const QFileInfo& entry) { return entry.fileName() + (entry.isDir() ? "/" : ""); });
    entries.column("Modificado", [](const QFileInfo& entry) { return entry.lastModified(); });
    type.onChange([&] { entries.reload(); });

    Dialog dialog(context, "Seleccionar archivo");
    QString chosen;
    const auto open = [&](const QString& typed) {
        // `cleanPath` resolves "..", so choosing it in /a/b gives /a; a typed absolute path takes
        // the place of the folder.
        const QString path = QDir::cleanPath(folder.absoluteFilePath(typed));
        if (QFileInfo(path).isDir()) {
            folder.setPath(path);
            name.clear();
            entries.reload();
        } else {
            chosen = path;
            dialog.accept();
        }
    };
    const auto select = [&] {
        // Away from the list, a typed name is opened and a blank one sends the focus to the list;
        // in the list, the current entry is opened, and without one nothing happens.
        if (!dialog.hasFocus(entries) && !name.value().isEmpty())
            open(name.value().trimmed().replace('\\', '/'));
        else if (!dialog.hasFocus(entries))
            dialog.focus(entries);
        else if (entries.current())
            open(entries.current()->fileName());
    };
    entries.onChoose([&](const QFileInfo&) { select(); });

    dialog.content(
        Column{Form{name, type, value("Carpeta", [&] { return folder.absolutePath(); })}, Item(entries).rows(9)}.width(
            680));
    dialog.key(Enter, "Seleccionar", select);
    dialog.hint(Esc, "Cancelar");
    dialog.onConfirm([&] { // Tab out of the list goes round
        dialog.focus(name);
        return false;
    });
    dialog.run();
    return chosen;
}

} // namespace ui
