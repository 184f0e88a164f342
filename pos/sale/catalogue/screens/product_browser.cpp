/*
 * Lets the cashier find a product in a list with prices, or type its internal code.
 * askInternalCode opens browseProducts on F4 and puts the chosen code in its own field, where it
 * still has to be confirmed.
 */
#include "pos/sale/catalogue/screens/product_browser.hpp"

#include "pos/sale/catalogue/screens/product_finder.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/products.hpp"
#include "shop/prices/currency.hpp"
#include "shop/prices/line_value.hpp"

namespace pos {
namespace {

QString listPriceText(Context& context, qint64 product, int priceList) {
    // A product without a price in the list gets a blank Price. Its amount is then not above zero,
    // so no currency is looked up, and trimmed() removes the space left in front.
    const Price price = listPrice(context, product, priceList).value_or(Price());
    const Decimal amount = prices::chargedWithVat(price.net, price.vatRate);
    const QString symbol = amount > 0 ? prices::currencySymbol(context, price.currency) : QString();
    return QString(symbol + ' ' + plainAmount(amount)).trimmed();
}

} // namespace

std::optional<qint64> browseProducts(Till& till, int priceList) {
    ProductFinder finder;
    finder.list.source([&](int limit) { return findProducts(till, finder.filter(), limit); });
    const auto price = [&](const db::Row& row) { return listPriceText(till, row[PRODUC.Cod_prod], priceList); };
    finder.list.column("Precio de lista", price).width(17).alignRight();

    ui::Panel panel(till, "Selección de productos");
    panel.content(ui::Column{ui::Group{ui::Form{finder.lowestCode, finder.barcode, finder.description}}, finder.list});
    finder.leadsBackTo(panel, finder.lowestCode);
    panel.hint(ui::Enter, "Seleccionar");
    panel.hint(ui::Esc, "Salir");
    const std::optional<db::Row> chosen = ui::pick(panel, finder.list);
    return chosen ? std::optional((*chosen)[PRODUC.Cod_prod]) : std::nullopt;
}

std::optional<qint64> askInternalCode(Till& till, int priceList) {
    ui::NumberField code("Código interno del producto", PRODUC.Cod_prod);

    ui::Dialog dialog(till, "Pide código interno");
    dialog.setHeading("Identificación de producto por código interno");
    dialog.content(ui::Item(code).large());
    // Leaving the browser gives 0, which replaces a code typed before and counts as no answer
    // below.
    dialog.key(ui::F4, "Seleccionar producto", [&] { code.set(browseProducts(till, priceList).value_or(0)); });
    dialog.hintConfirmAndCancel();
    // The dialog has to run before the field is read. Confirming with 0 gives nothing, just as
    // cancelling does.
    return dialog.run() && code.value() > 0 ? std::optional(code.bigInteger()) : std::nullopt;
}

} // namespace pos
