/*
 * Shows the products of a typed price list with their current prices. Each load fetches rows
 * through the finder's filter, and the two price columns ask the Quoter about each row.
 */
#include "pos/sale/catalogue/screens/price_query.hpp"

#include "pos/sale/catalogue/screens/product_finder.hpp"
#include "pos/till/till.hpp"
#include "schema/prices.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

void showPriceList(Till& till) {
    ui::NumberField priceList("Lista de precios", LISTA.Cod_lista);
    QString listName;
    Quoter quoter(till);

    ProductFinder finder;
    finder.list.filters({&priceList});
    finder.list.source([&](int limit) {
        // Comes before the new rows, because the Quoter knows a row by its product code alone and
        // would repeat the price of the list shown before.
        quoter.startLoad();
        std::vector<db::Row> rows = findInList(till, priceList.integer(), finder.filter(), limit);
        // All rows belong to one list, so the first supplies the currency and name; without rows
        // the heading goes blank.
        listName = rows.empty() ? QString()
                                : prices::currencySymbol(till, rows.front()[LISTA.Cod_moneda]) + "  " +
                                      rows.front()[LISTA.Des_lista].toUpper();
        return rows;
    });
    finder.list.column("Cantidad", [&](const db::Row& row) { return quoter.quote(row).quantity; }).decimals(4);
    finder.list.column("Precio de venta", [&](const db::Row& row) { return quoter.quote(row).total; });

    ui::Panel panel(till, "Lista de Precios");
    const ui::Form filters{ui::Row{priceList, ui::heading([&] { return listName; })}, finder.lowestCode, finder.barcode,
                           finder.description};
    panel.content(ui::Column{ui::Group{filters}, finder.list});
    finder.leadsBackTo(panel, priceList);
    panel.hint(ui::Esc, "Salir");
    panel.run();
}

} // namespace pos
