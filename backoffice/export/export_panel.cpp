/*
 * Asks for the name and format of an export file in a small panel, and ties that panel to the
 * heading menu of a desk's lists. Confirming first puts the typed name into its final form and
 * then asks whether it may be written, so the path given back is the one that was checked.
 */
#include "backoffice/export/export_panel.hpp"

#include "ground/export/screens/destination_fields.hpp"
#include "ground/export/screens/grid_menu.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/forms/window.hpp"
#include "ground/ui/viewers/file_dialog.hpp"

#include <QFileInfo>

namespace backoffice {
namespace {

/// The file dialog gives whole paths, and one that was cut would name another file.
constexpr int longestPath = 1024;

/// With its extension, and its last part in capitals. The folders stay as they are spelt on disk.
QString completed(QString typed, listing::Format format) {
    // Backslashes become slashes first, so that the split into folder and name works on either
    // spelling.
    typed = typed.trimmed().replace('\\', '/');
    const QString name = QFileInfo(typed).fileName();
    if (name.isEmpty())
        return {};
    // With "C:\Data\stock" the folder "C:/Data/" is kept, and "stock" gets its extension and
    // becomes capitals.
    return listing::pathOf(
        {format, typed.chopped(name.size()) + os::withExtension(name, extensionOf(format)).toUpper()});
}

} // namespace

std::optional<listing::Destination> askGridExportDestination(Context& context, std::optional<listing::Format> fixed) {
    using enum listing::Format;
    ui::TextField name("Ingrese el nombre completo del archivo", longestPath);
    listing::FormatField format("Formato de exportación",
                                {Excel97, Excel5, Lotus2, Lotus1, Tabbed, TableFile, Columnar}, fixed);
    name.prompt([&] {
        // A dialog left without a choice gives an empty path, and the typed name then stays.
        if (const QString chosen = ui::chooseFile(context); !chosen.isEmpty())
            name.set(chosen);
    });

    forms::Window panel(context, listing::exportTitle, "WExpXLS");
    panel.command({"Confirmar", "Confirmar", {ui::alt('C')}, [&] { panel.confirm(); }});
    panel.command({"Cerrar", "Cerrar", {ui::Esc}, [&] { panel.close(); }});
    panel.command({"Seleccionar", "Seleccionar", {ui::F4}, name.prompt(), [&] { return panel.hasFocus(name); }});
    panel.explain(ui::Space, "Despliega la lista de formatos");
    panel.onConfirm([&] {
        // The field itself is rewritten, so the operator sees the full name before answering, and
        // the return below reads the same value.
        name.set(completed(name.value(), format.format()));
        panel.focus(name);
        return listing::mayWrite(context.person, name.value(), "Kav");
    });

    const auto under = [](ui::Field& field) {
        return ui::Column{ui::label(field.label()), ui::Item(field).withoutLabel()};
    };
    if (!panel.show(ui::Column{under(name), under(format), ui::gap()}.width(560)))
        return std::nullopt;
    return listing::Destination{format.format(), name.value()};
}

void offerGridExport(const Context& context) {
    // The menu outlives this call, so it keeps its own copy of the context; `mutable` lets that
    // copy be passed as non-const.
    listing::installGridMenu(context, [own = context]() mutable { return askGridExportDestination(own); });
}

} // namespace backoffice
