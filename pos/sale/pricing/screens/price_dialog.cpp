/*
 * Opens a dialog in which the cashier types a unit price, and wraps it as the callback that the
 * pricing rules call when they need one.
 */
#include "pos/sale/pricing/screens/price_dialog.hpp"

#include "ground/ui/kit.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

std::optional<Decimal> askUnitPrice(Till& till, const QString& description, int currency) {
    const QString instruction =
        "Ingrese precio unitario en " + prices::currencyName(till, currency) + " ( IVA incluido)";
    ui::NumberField price(instruction, 8, 4);

    ui::Dialog dialog(till, "Ingreso ocasional de precio");
    dialog.content(ui::Column{ui::label(description.toUpper()).large(), ui::Item(price).large()});
    dialog.hintConfirmAndCancel();
    // A price of 0 does not pass, which keeps to what `AskPrice` promises its callers.
    dialog.onConfirm([&] { return price.value() > 0; });
    return dialog.run() ? std::optional(price.value()) : std::nullopt;
}

AskPrice priceDialog(Till& till) {
    // Holds the till by reference, so the callback must not outlive it.
    return [&till](const QString& description, int currency) { return askUnitPrice(till, description, currency); };
}

} // namespace pos
