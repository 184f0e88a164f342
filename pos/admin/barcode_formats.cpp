#include "pos/admin/barcode_formats.hpp"

#include "ground/ui/forms/form_window.hpp"
#include "schema/products.hpp"

namespace pos {

void editBarcodeTemplates(Context& context) {
    forms::Form form(context, "Códigos de barras", BARRAS);
    forms::Level& format = form.top();
    // In a template "a", "m" and "d" are digits of a date, while the capitals stand for themselves.
    format.field("Formato del código de barras", BARRAS.CodBarras, ui::Letters::AsTyped).fixedPitch();
    format.field("Validación de fecha de factura", BARRAS.BarValFch, ui::Letters::AsTyped).fixedPitch();

    forms::FormWindow window(form, "TBarras");
    window.useFullBanner();
    window.advise("& producto  ·  # cantidad  ·  $ importe  ·  . decimales  ·  a m d fecha  ·  % moneda  ·  "
                  "@ referencia  ·  ? se ignora");
    window.edit();
}

} // namespace pos
