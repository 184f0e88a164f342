#include "pos/export/export_dialog.hpp"

#include "ground/export/screens/destination_fields.hpp"
#include "ground/export/screens/grid_menu.hpp"
#include "ground/ui/kit.hpp"
#include "pos/till/till.hpp"
#include "shop/company/identity.hpp"

namespace pos {

std::optional<listing::Destination> askExportDestination(Till& till, std::optional<listing::Format> fixed) {
    using enum listing::Format;
    listing::FormatField format("Formato de salida", {Excel97, Excel5, Lotus2, Lotus1, Tabbed, Printer, Screen}, fixed);
    format.set(till.options.proposedExportFormat());
    ui::TextField name("Nombre del archivo", 40);
    name.enabledWhen([&] { return format.isFile(); });
    const QString company = company::tillTitle(till);

    ui::Dialog dialog(till, listing::exportTitle);
    dialog.setHeading("Salida del reporte");
    dialog.content(ui::Column{ui::Form{format, name},
                              ui::note("En caso de querer exportar el reporte ingrese la ruta completa y el nombre del "
                                       "archivo donde quiere guardar los datos. No incluya la extensión del mismo.")});
    dialog.key(ui::F10, "Confirmar", [&] { dialog.confirm(); });
    dialog.hint(ui::Esc, "Cancelar");

    listing::Destination destination{};
    dialog.onConfirm([&] {
        destination = {format.format()};
        if (!format.isFile())
            return true;
        dialog.focus(name);
        destination.name = listing::pathOf({format.format(), name.value()});
        return listing::mayWrite(till.person, destination.name, company);
    });
    return dialog.run() ? std::optional(destination) : std::nullopt;
}

void offerGridExport(Till& till) {
    listing::installGridMenu(till, [&till] { return askGridExportDestination(till); });
}

} // namespace pos
