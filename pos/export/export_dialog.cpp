#include "pos/export/export_dialog.hpp"

#include "ground/export/screens/destination_fields.hpp"
#include "ground/export/screens/grid_menu.hpp"
#include "ground/ui/kit.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/till.hpp"
#include "shop/authority/web_services.hpp"
#include "shop/company/identity.hpp"

#include <QFileInfo>

#include <algorithm>

namespace pos {
namespace {

/// The file of an export: by the name typed, with the format's extension, in the till's working folder, where relative
/// names land. Never another folder, a hidden file or a file that the programs read, which an export's content (the
/// rows of a person's own select, say) could turn into settings or commands; a refusal says why.
struct ExportFile {
    QString path;    ///< empty when refused, or when no name was typed
    QString refusal; ///< why it was refused
};

ExportFile exportFile(const Till& till, const QString& typed, listing::Format format) {
    const QString name = typed.trimmed();
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return {.refusal = "Escriba solo el nombre del archivo, sin carpeta: la caja guarda las exportaciones en su "
                           "carpeta de trabajo"};
    if (name.startsWith(u'.'))
        return {.refusal = "El nombre del archivo no puede empezar con un punto"};
    if (name.isEmpty())
        return {};
    const QString extension = '.' + listing::extensionOf(format);
    const QString path =
        listing::pathOf({format, name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension});
    const QString file = QFileInfo(path).fileName();
    const bool programs =
        std::ranges::any_of(till.settings.files(),
                            [&](const QString& read) { return QFileInfo(read) == QFileInfo(path); }) ||
        isStateFileName(file) || file.compare(cfe::certificationMarker, Qt::CaseInsensitive) == 0 ||
        file.compare(cfe::testMarker, Qt::CaseInsensitive) == 0;
    if (programs)
        return {.refusal = "El archivo " + file + " es de los programas: elija otro nombre"};
    return {.path = path};
}

} // namespace

std::optional<listing::Destination> askExportDestination(Till& till, std::optional<listing::Format> fixed) {
    using enum listing::Format;
    listing::FormatField format("Formato de salida", {Excel97, Excel5, Lotus2, Lotus1, Tabbed, Printer, Screen}, fixed);
    format.set(till.options.proposedExportFormat());
    ui::TextField name("Nombre del archivo", 40);
    name.enabledWhen([&] { return format.isFile(); });
    const QString company = company::tillTitle(till);

    ui::Dialog dialog(till, listing::exportTitle);
    dialog.setHeading("Salida del reporte");
    dialog.content(
        ui::Column{ui::Form{format, name},
                   ui::note("En caso de querer exportar el reporte ingrese el nombre del archivo donde quiere "
                            "guardar los datos, sin carpeta: se guarda en la carpeta de la caja. No incluya la "
                            "extensión del mismo.")});
    dialog.key(ui::F10, "Confirmar", [&] { dialog.confirm(); });
    dialog.hint(ui::Esc, "Cancelar");

    listing::Destination destination{};
    dialog.onConfirm([&] {
        destination = {format.format()};
        if (!format.isFile())
            return true;
        dialog.focus(name);
        const ExportFile file = exportFile(till, name.value(), format.format());
        if (!file.refusal.isEmpty()) {
            till.person.tell(file.refusal, company);
            return false;
        }
        destination.name = file.path;
        return listing::mayWrite(till.person, destination.name, company);
    });
    return dialog.run() ? std::optional(destination) : std::nullopt;
}

void offerGridExport(Till& till) {
    listing::installGridMenu(till, [&till] { return askGridExportDestination(till); });
}

} // namespace pos
