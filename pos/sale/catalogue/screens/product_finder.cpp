/*
 * Builds the filter fields and product list shared by the catalogue screens, which add their own
 * source, columns and panel.
 */
#include "pos/sale/catalogue/screens/product_finder.hpp"

#include "schema/products.hpp"

namespace pos {

ProductFinder::ProductFinder()
    : lowestCode("Código interno >=", PRODUC.Cod_prod),
      barcode("Código de barras =", PRODUC.ProdCodAlt, ui::Letters::Capitals),
      description("Descripción ::", PRODUC.Des_prod, ui::Letters::Capitals) {
    list.column("Código interno", PRODUC.Cod_prod);
    list.column("Descripción", PRODUC.Des_prod);
    list.column("Código de barras", PRODUC.ProdCodAlt);
    list.filters({&lowestCode, &barcode, &description});
    list.loadOnDemand();
}

ProductFilter ProductFinder::filter() const {
    return {lowestCode.bigInteger(), barcode.value(), description.value()};
}

void ProductFinder::leadsBackTo(ui::Screen& screen, ui::Field& field) {
    // The key holds on to the finder, the screen and the field, so all three must last as long as
    // the screen runs.
    screen.key(ui::F2, "Salir de la grilla", [this, &screen, &field] {
        // A list never loaded so far is loaded before the cursor leaves it.
        if (list.loads() == 0)
            list.reload();
        screen.focus(field);
    });
}

} // namespace pos
