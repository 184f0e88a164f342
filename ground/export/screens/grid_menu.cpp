#include "ground/export/screens/grid_menu.hpp"

#include "ground/core/text.hpp"
#include "ground/export/screens/output.hpp"
#include "ground/ui/kit.hpp"

#include <algorithm>
#include <set>

namespace listing {
namespace {

constexpr int rowsBetweenLooksForEsc = 500;

/// How a grid leaves a cell empty, whatever the type of its column.
bool isUnfilled(const Value& cell) {
    return cell.isNull() || (cell.type() == Type::Text && cell.isBlank());
}

/// Every row in the order shown. Working out the computed columns may take long, so Esc offers to give up.
std::optional<std::vector<Row>> rowsOf(ui::Desk& desk, ui::ListModel& list) {
    list.loadAll();
    std::vector<Row> rows;
    for (int index = 0; index < list.count(); ++index) {
        Row& row = rows.emplace_back();
        for (int column = 0; column < std::ssize(list.columns()); ++column)
            row.push_back(list.cell(index, column));
        if (rows.size() % rowsBetweenLooksForEsc == 0 && desk.cancelConfirmed())
            return std::nullopt;
    }
    // A form's grid ends in a blank line that waits for a new row.
    if (!rows.empty() && std::ranges::all_of(rows.back(), isUnfilled))
        rows.pop_back();
    return rows;
}

/// The one type that the column's cells have. A mixture is text, and so are the "S" and "N" of a logical column.
Type typeOf(const std::vector<Row>& rows, int column, const ui::ListColumn& shown) {
    std::set<Type> types;
    for (const Row& row : rows) {
        if (!isUnfilled(row[column]))
            types.insert(row[column].type());
    }
    if (types.empty())
        return shown.figure ? Type::Number : Type::Text;
    return types.size() > 1 || types.contains(Type::Logical) ? Type::Text : *types.begin();
}

Listing listingOf(const ui::ListModel& list, std::vector<Row> rows, NumberStyle numbers) {
    QStringList names;
    for (const ui::ListColumn& shown : list.columns())
        names << columnNameOf(shown.heading);
    names = distinctNames(names);

    Listing listing;
    for (int index = 0; index < names.size(); ++index) {
        const ui::ListColumn& shown = list.columns()[index];
        Column column{names[index], typeOf(rows, index, shown), shown.characters, shown.format.decimals};
        if (column.type == Type::Text) {
            for (Row& row : rows) {
                row[index] = shown.format(row[index], numbers);
                column.width = std::max(column.width, text::length(row[index].text()));
            }
        }
        listing.addColumn(column);
    }
    for (const Row& row : rows)
        listing.appendRow(row);
    return listing;
}

std::optional<Destination> chooseDestination(ui::Desk& desk, const AskDestination& ask) {
    enum Entry { Print, Export };
    const std::optional<int> entry =
        desk.choose("Esta lista", {"Listar por impresora", "Exportar a un archivo", "Abrir en Microsoft Excel"});
    if (!entry)
        return std::nullopt;
    if (*entry == Export)
        return ask();
    return Destination{*entry == Print ? Format::Printer : Format::Workbook};
}

} // namespace

void sendList(Context& context, ui::ListModel& list, const Destination& destination) {
    ui::Desk& desk = ui::Desk::of(context);
    std::optional<std::vector<Row>> rows = rowsOf(desk, list);
    if (!rows)
        return;
    if (list.count() == ui::listRowLimit)
        desk.notify(QString("La lista llega al límite: salen sus primeras %1 líneas").arg(ui::listRowLimit));
    Listing listing = listingOf(list, std::move(*rows), desk.numbers());
    if (destination.format == Format::Printer)
        listing.layout.title = desk.front()->title();
    sendListing(context, listing, destination);
}

void installGridMenu(const Context& context, AskDestination ask) {
    Context own = context;
    ui::Desk& desk = ui::Desk::of(own);
    desk.onHeadingMenu([own, &desk, ask = std::move(ask)](ui::ListModel& list) mutable {
        if (!list.storeEdit())
            return;
        if (const std::optional<Destination> destination = chooseDestination(desk, ask))
            sendList(own, list, *destination);
    });
}

} // namespace listing
