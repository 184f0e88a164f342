/*
 * Shows the stored lines of a sale and connects the function keys to the commands of a LineWork,
 * which stores each change as it is made. The list, the subtotal and the credit window are read
 * through functions, so they follow the LineWork's state. The caller gets the remaining credit
 * when the panel closes.
 */
#include "pos/sale/lines/screens/line_work_screen.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/lines/screens/change_dialogs.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

using namespace ui::keys;

std::optional<CreditControl> workOnLines(Till& till, const DocumentKey& sale, int currency,
                                         std::optional<CreditControl> credit) {
    LineWork work(till, sale, currency, changeDialogs(till), credit);
    const QString symbol = prices::currencySymbol(till, currency);
    bool windowShown = false;

    ui::List<ListedLine> list;
    // The lambda returns a copy of the lines, so the list has to be reloaded after a change to
    // show it.
    list.source([&] { return work.lines(); });
    list.column("Producto", &ListedLine::description).width(40).upperCase();
    list.column("Cantidad", [](const ListedLine& row) { return row.line.quantity; }).width(10).decimals(4);
    list.column("Precio " + symbol, [&](const ListedLine& row) { return shownPrice(till, row.line, currency); })
        .width(12);

    ui::Panel panel(till, "Trabajar líneas de la venta");
    // Without credit control the window reads as 0.
    const auto window = [&] { return panel.amount(work.credit().value_or(CreditControl()).window); };
    const auto subtotal = [&] { return QString(symbol + ' ' + panel.amount(work.subtotal())); };
    panel.setHeading("Productos");
    panel.content(ui::Column{list, ui::Row{ui::heading(window).when([&] { return windowShown; }), ui::gap(),
                                           ui::total("Sub Total", subtotal).width(440)}});

    const auto command = [&](ui::Key key, const char* caption, bool (LineWork::*change)(const ListedLine&)) {
        // The member pointer is captured by value because it is a parameter of command, which has
        // returned by the time a key is pressed.
        const auto run = [&, change] {
            if ((work.*change)(*list.current()))
                list.reloadKeepingRow();
        };
        // The command dereferences the current row, so it is offered only while the list has one.
        panel.key(key, caption, run).when([&] { return !list.empty(); });
    };
    panel.key(F2, "Ventana de crédito", [&] { windowShown = !windowShown; });
    command(F4, "Cambiar precio", &LineWork::changePrice);
    command(F5, "Cambiar cantidad", &LineWork::changeQuantity);
    command(F6, "Cambiar descuento", &LineWork::changeDiscount);
    command(F8, "Anular linea", &LineWork::voidLine);
    panel.key(F10, "Continuar", [&] { panel.close(); });
    panel.key(Enter, [] {}).refusing();
    panel.run();
    // Changes are already stored by now; this hands back the window they left.
    return work.credit();
}

} // namespace pos
