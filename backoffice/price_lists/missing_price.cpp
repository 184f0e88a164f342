/*
 * Obtains a price that a product lacks, either by opening the price list form to store one or by
 * asking for a net price to be used once. The choice window stays beneath while the chosen way
 * runs inside its confirmation, and the answer passes back through a local variable. A one-time
 * price for a product that is not in the list leads through the list form first.
 */
#include "backoffice/price_lists/missing_price.hpp"

#include "backoffice/price_lists/price_list_form.hpp"
#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/forms/window.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/prices/vat.hpp"

namespace backoffice {
namespace {

// `entered` is negative, the sign that marks a price with VAT included. An exempt VAT, told by a
// name that begins with EXE in any case, has nothing to take off, so -50 becomes 50. A product
// that is not in the list counts as VAT code 0.
Decimal netOfVat(Context& context, Decimal entered, const prices::MissingPrice& missing) {
    const std::optional<db::Row> listed =
        context.db.from(PRODPR).key(missing.list, missing.product).join(IVAS, IVAS.Cod_iva == PRODPR.Pcod_iva).first();
    if (listed && (*listed)[IVAS.Des_res_iv].startsWith("EXE", Qt::CaseInsensitive))
        return -entered;
    return prices::netOfPriceWithVat(context, entered, listed ? (*listed)[PRODPR.Pcod_iva] : 0, missing.date);
}

prices::UnitPrice enterInList(Office& office, const prices::MissingPrice& missing) {
    return priceListForm(office, missing.list, missing.product, missing.date);
}

/// Even a price for this once needs the product in the list, which is where its VAT code and its account come from.
prices::UnitPrice enterOnce(Office& office, const prices::MissingPrice& missing) {
    if (!missing.listed) {
        office.person.warn("El Producto debe darse de Alta en la Lista con Precio Nulo");
        // A price entered in the list on the way is taken as the answer, in the list's currency.
        // If the form gives 0, as after adding the product with a null price, the net price is
        // asked for below.
        if (const prices::UnitPrice price = enterInList(office, missing); !price.amount.isZero())
            return price;
    }
    return {askNetPrice(office, missing), missing.wantedCurrency};
}

} // namespace

prices::UnitPrice askMissingPrice(Office& office, const prices::MissingPrice& missing) {
    enum Way { Once, InList };
    ui::ChoiceField way(
        "Digite", {{Once, "Para Ingresarlo Sólo para esta vez"}, {InList, "Para Ingresar en la Lista de Precios"}});
    // These two are declared before the window because its functions hold them by reference.
    QString description;
    prices::UnitPrice answer;

    forms::Window window(office, "Prompt para altas de Precios", "WNewPriz");
    window.confirmAndClose("Confirmar");
    window.loadWith([&] { description = office.db.findOrBlank(PRODUC, missing.product)[PRODUC.Des_prod].toUpper(); });
    window.onConfirm([&] {
        answer = way.integer() == InList ? enterInList(office, missing) : enterOnce(office, missing);
        return true;
    });
    const ui::Form facts{
        ui::value("Producto", [&] { return QString::number(missing.product) + "  " + description; }),
        ui::value("en la Lista", QString::number(missing.list)),
        ui::value("a la Fecha", dates::formatLong(missing.date)),
        way,
    };
    window.show(ui::Group("Atención: No Existe Precio para", {facts}));
    return answer;
}

Decimal askNetPrice(Context& context, const prices::MissingPrice& missing) {
    ui::NumberField price("Precio", 8, 4);
    QString currency;

    forms::Window window(context, "Ingreso Ocasional de un Precio", "WIngPriz");
    window.confirmAndClose("Confirmar");
    window.loadWith(
        [&] { currency = context.db.findOrBlank(MONEDA, missing.wantedCurrency)[MONEDA.Nom_moneda].toUpper(); });
    // Leaving the window gives 0 whatever was typed. A price of 0 or more is already net and is
    // returned as it stands.
    if (!window.show(ui::Group("Ingrese Precio Unitario sin IVA",
                               {ui::Form{ui::value("Moneda", [&] { return currency; }), price},
                                ui::note("Con signo menos, el precio incluye IVA.")})))
        return 0;
    return price.value() < 0 ? netOfVat(context, price.value(), missing) : price.value();
}

} // namespace backoffice
