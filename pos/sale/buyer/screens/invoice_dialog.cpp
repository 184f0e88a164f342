/*
 * Puts the proposed invoice data into three text fields, runs a dialog over them and returns the
 * confirmed data, or nothing when the dialog is left.
 */
#include "pos/sale/buyer/screens/invoice_dialog.hpp"

#include "ground/ui/kit.hpp"
#include "ground/ui/menus.hpp"

namespace pos {

std::optional<InvoiceData> confirmInvoiceData(Context& context, const InvoiceData& proposed) {
    ui::TextField name("Nombre", 50);
    ui::TextField address("Dirección", 40);
    ui::TextField rut("R.U.T.", 12);
    name.set(proposed.name);
    address.set(proposed.address);
    rut.set(proposed.taxId);

    ui::Dialog dialog(context, "Datos para factura");
    dialog.setHeading("Datos para facturación");
    dialog.content(ui::Form{name, address, rut});
    dialog.hintConfirmAndCancel();
    ui::addStandardMenus(
        dialog, [&] { dialog.confirm(); },
        "Corrija los datos que llevará la factura. Enter en el R.U.T. los confirma.");
    if (!dialog.run())
        return std::nullopt;

    // A proposal may be longer than its field.
    const auto editedOr = [](const ui::TextField& field, const QString& whole) {
        // An untouched field gives back the whole proposal, so a name of 60 characters is not cut
        // to the 50 of its field.
        return field.changed() ? field.value() : whole;
    };
    const QString taxId = editedOr(rut, proposed.taxId);
    // A RUT that reads as zero, such as "0", is returned blank.
    return InvoiceData{editedOr(name, proposed.name), editedOr(address, proposed.address),
                       Decimal::leading(taxId).isZero() ? QString() : taxId};
}

} // namespace pos
