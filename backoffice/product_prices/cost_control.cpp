/*
 * Warns the operator when a price strays from what the last purchase cost and the margin lead to
 * expect. The list gives the currency for the cost and tells whether the price is for selling or
 * buying; a comparison without database access then decides, and a window shows the figures if it
 * warns. Nothing is stored or returned, so the caller goes on either way.
 */
#include "backoffice/product_prices/cost_control.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/forms/window.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "shop/costs/stored_cost.hpp"

namespace backoffice {
namespace {

// A factor and not an amount: it leaves 2 % of room on either side.
const Decimal tolerance = 1.02_dec;

/// The last purchase cost in the list's currency: a third currency goes through the dollar at today's rate.
Decimal costIn(Context& context, qint64 product, int currency) {
    costs::StoredMovements movements(context);
    const QDate today = context.clock.today();
    const costs::UnitCost cost = costs::costByCriterion(movements, product, costs::CostCriterion::LastPurchase, today);
    if (currency == nationalCurrency)
        return cost.national;
    if (currency == dollarCurrency)
        return cost.dollars;
    // Converting 1 gives the rate: a cost of 10 dollars at 0.90 to the dollar becomes 9.
    return cost.dollars * prices::convertCurrency(context, 1, dollarCurrency, currency, today);
}

void showCostComparison(Context& context, qint64 product, const QString& description, const CostComparison& figures,
                        Decimal margin, const QString& listLabel) {
    forms::Window window(context, "Control Precio Venta vs Compra", "WCtrPvPc");
    window.confirmAndClose("Confirmar");
    const NumberStyle style = ui::Desk::of(context).numbers();
    const auto figure = [style](Decimal value, int decimals) { return value.format(decimals, style); };
    // The format writes the minus itself, so a plus is added for a positive difference and 0 has
    // no sign.
    const auto signedFigure = [&](Decimal value) { return QString(value > 0 ? "+" : "") + figure(value, 2); };
    window.show(ui::Form{
        ui::value("Producto", QString::number(product) + "  " + description.toUpper()),
        ui::value("Precio", figure(figures.compared, 4)),
        ui::value("Diferencia", signedFigure(figures.difference)),
        ui::value("Costo", figure(figures.cost, 4)),
        ui::value("Margen Utilidad", figure(margin, 2) + " %"),
        ui::value("Costo + Utilidad", figure(figures.expected, 4)),
        ui::value("Lista", listLabel.toUpper()),
    });
}

} // namespace

// A cost of 100 with a margin of 30 makes 130 expected. A sale price is compared as it is; a
// purchase price gets the margin too, so 100 is compared as 130 and differs by 0.
CostComparison compareWithCost(Decimal price, Decimal margin, Decimal cost, bool purchaseList) {
    const Decimal coefficient = 1 + margin / 100;
    CostComparison figures;
    figures.compared = purchaseList ? price * coefficient : price;
    figures.cost = cost;
    figures.expected = cost * coefficient;
    figures.difference = figures.compared - figures.expected;
    // With 130 expected, a warning comes above 132.60 (130 x 1.02) or below about 127.45 (130 /
    // 1.02). A cost of 0 makes any price above 0 warn.
    figures.warns = (figures.difference > 0 && figures.compared > figures.expected * tolerance) ||
                    (figures.difference < 0 && figures.compared * tolerance < figures.expected);
    return figures;
}

void warnIfOutsideCostBand(Context& context, int list, qint64 product, const QString& description, Decimal price,
                           Decimal margin) {
    const db::Row row = context.db.findOrBlank(LISTA, list);
    const bool purchaseList = row[LISTA.ListaTipo] == PriceListKind::Purchase;
    const CostComparison figures =
        compareWithCost(price, margin, costIn(context, product, row[LISTA.Cod_moneda]), purchaseList);
    if (!figures.warns)
        return;
    const QString label = row[LISTA.Des_lista].trimmed() + (purchaseList ? " - Para Compras" : " - Para Ventas");
    // The label is cut to 25 characters after the kind is added, so a long list name can push the
    // kind out.
    showCostComparison(context, product, description, figures, margin, label.left(25));
}

} // namespace backoffice
