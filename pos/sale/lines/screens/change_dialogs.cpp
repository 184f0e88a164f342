/*
 * Builds the dialogs that the line changes call and bundles them with the price dialog. Each
 * validates on confirmation and gives an empty optional when left, which callers distinguish from
 * a confirmed 0.
 */
#include "pos/sale/lines/screens/change_dialogs.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/pricing/screens/price_dialog.hpp"
#include "pos/till/till.hpp"

namespace pos {

std::optional<Decimal> askLineQuantity(Till& till, const QString& description, Decimal quantity) {
    // Lives until the function returns, and so covers the whole run of the dialog.
    const ScannerOff scannerOff(*till.devices);
    ui::NumberField typed("Nueva cantidad", 5, 4);
    typed.set(quantity);

    ui::Dialog dialog(till, "Modificar cantidad de producto");
    dialog.content(ui::Column{ui::label(description.toUpper()).large(), ui::Item(typed).large()});
    dialog.hintConfirmAndCancel();
    // The range and the supervisor's permission for a negative quantity are settled here, before
    // the value is returned.
    dialog.onConfirm([&] { return acceptsQuantity(till, typed.value()); });
    return dialog.run() ? std::optional(typed.value()) : std::nullopt;
}

std::optional<Decimal> askLineDiscount(Till& till, const QString& description) {
    ui::NumberField percentage("Indique el porcentaje de descuento", 2, 2);

    ui::Dialog dialog(till, "Cambiar descuento de línea");
    dialog.content(ui::Column{ui::label(description.toUpper()).large(), ui::Item(percentage).large()});
    dialog.hintConfirmAndCancel();
    dialog.onConfirm([&] {
        if (percentage.value() < 0)
            till.person.warn("No puede indicar un porcentaje de descuento negativo");
        // 0 is accepted, and is how an existing discount is taken off a line.
        return percentage.value() >= 0;
    });
    return dialog.run() ? std::optional(percentage.value()) : std::nullopt;
}

// The functions hold a reference to the till, so they must not be used after it is gone.
ChangeDialogs changeDialogs(Till& till) {
    return {.price = priceDialog(till),
            .quantity = [&till](const QString& product,
                                Decimal quantity) { return askLineQuantity(till, product, quantity); },
            .discount = [&till](const QString& product) { return askLineDiscount(till, product); }};
}

} // namespace pos
