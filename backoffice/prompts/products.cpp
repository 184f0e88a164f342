/*
 * Finds the product an operator wants and works out the price at which a product stands in a price
 * list. A search window gathers a code, an alternative code and a name, and confirming it opens
 * one of two lists, which share their filter, columns and add command. The products of a master
 * have a list of their own, priced by the same lookup that the fixed-width price text uses. Two
 * further functions serve grids of dated prices, and both read the date of the grid's row, since
 * the VAT rate depends on it.
 */
#include "backoffice/prompts/products.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/prompt.hpp"
#include "ground/ui/forms/model/form.hpp"
#include "schema/code_tables.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/prices/vat.hpp"

#include <map>

namespace backoffice {
namespace {

// What the search window gathered, handed whole to either list. Each list applies its own lower
// bound, by code or by alternative code, and both apply the name.
struct ProductSearch {
    qint64 fromCode = 0;
    QString fromAlternative;
    QString name; ///< how the description begins
    QString area;
};

/// A business in which the products of a subfamily may take part.
struct Attribute {
    const char* caption;
    const char* area; ///< the one that starts on it
    // Null for the choice that sets no condition.
    const db::Flag* flag;
};

constexpr std::array attributes{
    Attribute{"Compras", "COM", &SUBFAM.ComActua},    Attribute{"Ventas", "VEN", &SUBFAM.VenActua},
    Attribute{"Stock", "STK", &SUBFAM.StkActua},      Attribute{"Costos", nullptr, &SUBFAM.CstActua},
    Attribute{"Producción", "PDX", &SUBFAM.PdxActua}, Attribute{"Todos", "", nullptr},
};

// The code bound is written even at 0, so the text is never empty: a search for the name TOR alone
// reads "Código >= 0  ·  TOR…".
QString describe(const ProductSearch& search) {
    QStringList filters{"Código >= " + QString::number(search.fromCode)};
    if (!search.fromAlternative.isEmpty())
        filters << "Alternativo >= " + search.fromAlternative;
    if (!search.name.isEmpty())
        filters << search.name + "…";
    return filters.join("  ·  ");
}

// Shared by the search window and both lists. False means that no form was opened, because the
// sales area adds no products while prices are forced.
bool addProduct(Office& office, const QString& area) {
    if (area == "VEN" && pricesForced(office)) {
        office.person.warn("No Permite Agregar Producto si Precio es Forzado");
        return false;
    }
    office.open("tprdnew");
    return true;
}

// Completes a prompt on which the caller has already set the starting point, and runs it. The
// callbacks hold the local field and the parameters by reference, so pick() has to run before this
// function returns.
std::optional<qint64> pickProduct(Office& office, Prompt& prompt, const ProductSearch& search) {
    ui::ChoiceField attribute("Atributo");
    for (int index = 0; index < std::ssize(attributes); ++index) {
        attribute.add({index, attributes[index].caption});
        // The product form asks with a module of three blanks, which lists them all.
        if (attributes[index].area && search.area.trimmed() == attributes[index].area)
            attribute.set(index);
    }
    // The flags and the unit of measure belong to the subfamily, not to the product. With left
    // joins, a product whose subfamily or unit has no row still appears while no flag is asked
    // for.
    prompt.query()
        .leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
        .leftJoin(MEDIDA, MEDIDA.Cod_medida == SUBFAM.Cod_medida)
        .where(forms::beginsWith(PRODUC.Des_prod, search.name));
    prompt.given("Producto", describe(search));
    prompt.filter(attribute, [&] {
        const db::Flag* flag = attributes[attribute.integer()].flag;
        // Comparing a column builds a condition for the query instead of testing a value here; the
        // empty condition leaves all the products in.
        return flag ? *flag == true : db::Condition();
    });
    prompt.column("Código", PRODUC.Cod_prod);
    prompt.column("Alternativo", PRODUC.ProdCodAlt);
    prompt.column("Descripción", PRODUC.Des_prod);
    prompt.column("Medida", MEDIDA.Des_medida);
    prompt.column("Atributos", &attributeLetters);
    prompt.setConfirmTip("Confirmar el Producto Seleccionado");
    prompt.onAdd([&] { return addProduct(office, search.area); }, "Agregar Producto");
    return prompt.pick(PRODUC.Cod_prod);
}

/// Picks a product from a list in the order of the codes.
std::optional<qint64> pickProductByCode(Office& office, const ProductSearch& search) {
    Prompt prompt(office, "Selecc.Producto x Código", "WSelPrd2", PRODUC);
    prompt.query().where(PRODUC.Cod_prod >= search.fromCode);
    return pickProduct(office, prompt, search);
}

/// Picks a product from a list in the order of the alternative codes.
std::optional<qint64> pickProductByAlternative(Office& office, const ProductSearch& search) {
    Prompt prompt(office, "Selecc.Producto x Cód.Altern.", "WSelPrd3", PRODUC);
    prompt.query().where(PRODUC.ProdCodAlt >= search.fromAlternative).orderBy(PRODUC.ProdCodAlt);
    return pickProduct(office, prompt, search);
}

} // namespace

// An argument of 0 means that no product was handed over, so the search runs. The last test turns
// both noChoice (-1) and a 0 into empty, so that callers get a positive code or nothing.
std::optional<qint64> productOpened(Office& office, const QString& area) {
    const qint64 argument = office.argument().number().toInt64();
    const std::optional<qint64> product = argument != 0 ? argument : pickProductBySearch(office, area);
    return product && *product > 0 ? product : std::nullopt;
}

std::optional<qint64> pickProductBySearch(Office& office, const QString& area) {
    ui::TextField name("Nombre ::", PRODUC.Des_prod, ui::Letters::Capitals);
    ui::NumberField code("Código >=", PRODUC.Cod_prod);
    ui::TextField alternative("Alternativo ::", PRODUC.ProdCodAlt, ui::Letters::Capitals);
    std::optional<qint64> chosen;
    bool searched = false;

    forms::Window window(office, "Seleccionar Productos", "WSelProd");
    window.confirmAndClose("Ir a Panel de Selección");
    window.command({"Agregar", "Ingresar Datos", {ui::F6}, [&] { addProduct(office, area); }});
    window.onConfirm([&] {
        const ProductSearch search{code.bigInteger(), alternative.value(), name.value(), area};
        // An alternative code, when typed, decides which list opens. Each confirmation assigns the
        // result anew, so a later search replaces an earlier one.
        chosen = search.fromAlternative.isEmpty() ? pickProductByCode(office, search)
                                                  : pickProductByAlternative(office, search);
        searched = true;
        // Only a product taken from the list counts as success; `searched` stays true either way.
        return chosen.has_value();
    });
    window.show(ui::Group{
        ui::Form{name, code, alternative, ui::value("Modulo", area).when([&] { return !area.trimmed().isEmpty(); })}});
    // Tells two ways of leaving apart: closing the window at once gives empty, while searching,
    // leaving the list and then closing gives -1.
    return chosen || !searched ? chosen : noChoice;
}

std::optional<qint64> pickProductOfMaster(Office& office, qint64 master, int list) {
    Prompt prompt(office, "Seleccionar producto de maestro", "WSelPrdMast", PRODUC);
    prompt.query().where(PRODUC.ProdMastCo == master);
    prompt.given("Productos del Maestro",
                 QString::number(master) + "  " + office.db.findOrBlank(MASTER, master)[MASTER.MastDes]);
    prompt.beginning("Descripción ::", PRODUC.Des_prod);
    prompt.column("Producto", PRODUC.Cod_prod);
    prompt.column("Descripción", PRODUC.Des_prod).upperCase();
    // Each row's price is looked up once for both of its columns, and again only when the list is read again.
    std::map<qint64, ListedPrice> prices;
    prompt.onRead([&prices] { prices.clear(); });
    // Both price columns copy this lambda, but the copies share one map by reference, so a row's
    // second column finds what the first looked up. The map has to live until pick() returns, and
    // a reference given here is good only until the next read clears it.
    const auto priceOf = [&office, &prices, list](const db::Row& product) -> const ListedPrice& {
        const qint64 code = product[PRODUC.Cod_prod];
        auto found = prices.find(code);
        if (found == prices.end())
            found = prices.emplace(code, listedPrice(office, list, code)).first;
        return found->second;
    };
    prompt.column("Mon", [priceOf](const db::Row& product) { return priceOf(product).symbol.trimmed(); });
    prompt.column("Precio", [priceOf](const db::Row& product) { return priceOf(product).amount; }).decimals(2);
    prompt.detail("Observaciones del producto seleccionado", PRODUC.ProdComent);
    prompt.setConfirmTip("Confirmar el Producto Seleccionado");
    prompt.reloadsOnAdd(forms::Prompt::AddButton::Disabled);
    return prompt.pick(PRODUC.Cod_prod);
}

// Settles the list first and the amount second. A list given by number is taken whether or not it
// carries the product, so its currency symbol comes back even where it has no price for it.
// Otherwise the sales list with the lowest code wins: for a product in purchase list 2 and sales
// lists 3 and 7, that is list 3.
ListedPrice listedPrice(Context& context, int list, qint64 product) {
    std::optional<db::Row> priced;
    if (list > 0)
        priced = context.db.from(LISTA)
                     .leftJoin(MONEDA, MONEDA.Cod_moneda == LISTA.Cod_moneda)
                     .where(LISTA.Cod_lista == list)
                     .first();
    else
        priced = context.db.from(PRODPR)
                     .join(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista && LISTA.ListaTipo == PriceListKind::Sale)
                     .leftJoin(MONEDA, MONEDA.Cod_moneda == LISTA.Cod_moneda)
                     .where(PRODPR.Cod_prod == product)
                     .orderBy(PRODPR.Cod_lista)
                     .first();
    // With no such list, both the symbol and the amount are left at their defaults.
    if (!priced)
        return {};
    // Sorting by descending date makes the first value the latest one. The list's code comes from
    // the row found above, since `list` may be 0.
    const Decimal amount = context.db.from(FECHAP)
                               .where(FECHAP.Cod_lista == (*priced)[LISTA.Cod_lista] && FECHAP.Cod_prod == product)
                               .orderBy(db::descending(FECHAP.Fecha_prec))
                               .value(FECHAP.Precio_lis);
    return {(*priced)[MONEDA.Simbolo_mo], amount};
}

QString listedPriceText(Context& context, int list, qint64 product) {
    constexpr int symbolWidth = 5;
    constexpr int amountWidth = 12;
    const ListedPrice price = listedPrice(context, list, product);
    // The symbol is padded or cut to its 5 places, while the amount is padded but never cut. "U$S"
    // and 1234.5 give "U$S", two blanks, five blanks and "1234.50".
    return price.symbol.leftJustified(symbolWidth, ' ', true) + price.amount.format(2).rightJustified(amountWidth);
}

// The minus sign is only a mark of entry: at a rate of 22, -122 is stored as 100. As the net
// replaces what was typed, running the rule again on the same row changes nothing. The row's date
// must be in place before, as it selects the rate.
bool takesPriceWithVat(Office& office, forms::Grid& dated, int vatCode) {
    const Decimal entered = dated[FECHAP.Precio_lis];
    if (entered >= 0)
        return true;
    const std::optional<Decimal> net =
        prices::netOfDatedPriceWithVat(office, entered, vatCode, dated[FECHAP.Fecha_prec]);
    if (!net)
        return dated.form().refuse(prices::noRateForPriceWithVat);
    dated.set(FECHAP.Precio_lis, *net);
    return true;
}

// The VAT code comes as a function, so each evaluation of the column asks for the current one. The
// office and the grid are held by reference and must outlive the column.
void showsRateOfDatedPrice(Office& office, forms::Grid& dated, std::function<int()> vatCode) {
    dated
        .shown(std::make_unique<ui::NumberField>("% IVA", 3, 2), IVAHIS.IvaPor,
               [&office, &dated, vatCode = std::move(vatCode)] {
                   const std::optional<Decimal> rate = prices::vatRateFrom(office, vatCode(), dated[FECHAP.Fecha_prec]);
                   // No rate shows as an empty cell, which keeps it distinct from a rate of 0.
                   return rate ? db::toValue(*rate) : Value();
               })
        .ungrouped();
}

} // namespace backoffice
