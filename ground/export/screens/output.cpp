/*
 * Routes a listing to one of four outputs by the destination's format. sendListing narrows the
 * columns first, send picks the route, and print and show adapt the listing to the printer and to
 * the browsing window. A Failure thrown on the way is caught in sendListing alone, so the helpers
 * let it pass.
 */
#include "ground/export/screens/output.hpp"

#include "ground/export/files/data_sheet.hpp"
#include "ground/export/files/files.hpp"
#include "ground/export/printout.hpp"
#include "ground/report/composer.hpp"
#include "ground/report/printer.hpp"
#include "ground/ui/desk.hpp"
#include "ground/ui/viewers/browse.hpp"

namespace listing {
namespace {

bool print(Context& context, const Listing& listing) {
    ui::Desk& desk = ui::Desk::of(context);
    const QStringList printers = context.printer.names();
    const std::optional<int> chosen = desk.choose("Imprimir", QStringList{"Impresora predeterminada"} + printers);
    // Entry 0 is the default printer: value(-1) lies outside the list and yields an empty name,
    // while entry 1 yields printers[0]. When nothing was chosen, && stops before the printout is
    // built.
    return chosen &&
           report::print(context, printout(listing, context.clock.now(), desk.numbers()), printers.value(*chosen - 1));
}

void show(Context& context, const Listing& listing) {
    db::RawResult result;
    std::vector<int> decimals;
    for (const Column& column : listing.columns()) {
        result.columns << column.name;
        // Kept in step with the columns, with 0 for a column that sets no decimals.
        decimals.push_back(column.decimals.value_or(0));
    }
    for (const Row* row : listing.rows())
        result.rows.push_back(*row);
    ui::browse(context, "Reporte", result, decimals);
}

bool send(Context& context, const Listing& listing, const Destination& destination) {
    switch (destination.format) {
    case Format::Workbook: return toExcel(context, listing, destination.name);
    case Format::Printer: return print(context, listing);
    case Format::Screen: show(context, listing); return true;
    default:
        context.person.showStatus("Exportado a " + writeFile(listing, destination, context.clock.today()));
        return true;
    }
}

} // namespace

bool sendListing(Context& context, const Listing& listing, const Destination& destination, const QStringList& fields) {
    try {
        if (fields.isEmpty() || destination.format == Format::Workbook)
            return send(context, listing, destination);
        return send(context, listing.only(fields), destination);
    } catch (const Failure& failure) {
        context.person.warn(QString("No se pudo exportar: ") + failure.what());
        return false;
    }
}

} // namespace listing
