/*
 * Builds the selection windows for accounting codes and writes account codes by levels. The
 * pickers set up a Prompt on one table with its filters and columns and return what the operator
 * picks. An imputation takes two steps: a small window collects an AccountSearch, and its values
 * decide between two lists that share their columns but differ in starting point and order. The
 * account filters use AccountField, which shows its value through accountCode.
 */
#include "backoffice/prompts/accounting.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/code_tables.hpp"
#include "schema/creditors.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"

namespace backoffice {

namespace {

// Completes and runs a prompt that the caller has opened on IMPUTA and already narrowed or
// ordered. The bounds on the account's code and name are added here, so they hold for both lists.
Decimal pickImputation(Prompt& prompt, const AccountSearch& search) {
    // The inner join drops an imputation whose account is missing, while the left join keeps an
    // account that has no currency.
    prompt.query()
        .join(RUBROS, RUBROS.Cod_rubro == IMPUTA.Cod_rubro)
        .leftJoin(MONEDA, MONEDA.Cod_moneda == RUBROS.Cod_moneda)
        .where(IMPUTA.Cod_rubro >= search.fromAccount && forms::beginsWith(RUBROS.Nom_rubro, search.name));
    prompt.column("Imputación", IMPUTA.Cod_imputa).grouped(false);
    prompt.column("Rubro", [](const db::Row& row) { return accountCode(row[IMPUTA.Cod_rubro]); }).alignRight();
    prompt.column("Nombre Rubro", RUBROS.Nom_rubro).upperCase();
    prompt.column("Moneda", MONEDA.Simbolo_mo);
    prompt.addsThrough("tplanct");
    // Here 0 stands for no choice, which is why pickImputationCode turns a zero back into an empty
    // result.
    return prompt.pick(IMPUTA.Cod_imputa).value_or(0);
}

} // namespace

// Cuts the digits from the right into groups of 3, 2, 2 and 1 and leaves the rest in front. For
// 110102003 the commas go in at positions 6, 4, 2 and 1, which gives 1,1,01,02,003. A shorter code
// gets fewer commas: 2003 becomes 2,003.
QString accountCode(int account) {
    QString code = QString::number(account);
    qsizetype position = code.size();
    for (const int digits : {3, 2, 2, 1}) {
        position -= digits;
        // Working leftwards, a comma already inserted never shifts a position still to come. At 0
        // or below there is no digit left to set apart.
        if (position > 0)
            code.insert(position, ',');
    }
    return code;
}

AccountField::AccountField(QString label) : NumberField(std::move(label), RUBROS.Cod_rubro) {
    withoutSign();
    // Nine digits take four commas, so the width is 13; counting digits alone would leave too
    // little room for what shownText returns.
    setWidth(static_cast<int>(accountCode(999'999'999).size()));
}

std::optional<int> pickTaxCode(Office& office) {
    Prompt prompt(office, "Seleccionar Ivas", "WSelIva", IVAS);
    prompt.from("Código >=", IVAS.Cod_iva);
    prompt.beginning("Nombre : :", IVAS.Des_res_iv);
    prompt.column("Código", IVAS.Cod_iva);
    prompt.column("Descripción", IVAS.Des_res_iv).upperCase();
    prompt.addsThrough("tivas");
    return prompt.pick(IVAS.Cod_iva);
}

std::optional<int> pickPriceList(Office& office) {
    // The filter's lambda refers to this field, so it is declared before the prompt and outlives
    // it.
    ui::CheckField ofSales("Listas de Ventas", true);
    Prompt prompt(office, "Seleccionar Lista de Precios", "WSelPrec", LISTA);
    // A left join, so that a price list without a currency still appears.
    prompt.query().leftJoin(MONEDA, MONEDA.Cod_moneda == LISTA.Cod_moneda);
    prompt.codeAndName(LISTA.Cod_lista, LISTA.Des_lista);
    // The two kinds are never listed together: the box starts ticked and shows sales lists, and
    // unticking it shows purchase lists instead.
    prompt.filter(ofSales,
                  [&] { return LISTA.ListaTipo == (ofSales.value() ? PriceListKind::Sale : PriceListKind::Purchase); });
    prompt.column("Moneda", MONEDA.Simbolo_mo);
    // Whether prices are forced is read once, as the lambda is made, so a change while the window
    // is open goes unnoticed.
    prompt.onAdd([&office, forced = pricesForced(office)] {
        if (forced)
            office.person.warn("No Permite Igresar Precio si es Forzado");
        return !forced;
    });
    return prompt.pick(LISTA.Cod_lista);
}

std::optional<int> pickCreditor(Office& office) {
    Prompt prompt(office, "Seleccionar Acreedores", "WSelAcre", ACREED);
    prompt.beginning("Nombre ::", ACREED.Nom_acreed);
    prompt.from("Código >=", ACREED.Nro_acreed);
    prompt.beginning("RUT ::", ACREED.Ruc_acreed, ui::Letters::AsTyped);
    prompt.column("Número", ACREED.Nro_acreed).grouped();
    prompt.column("Nombre", ACREED.Nom_acreed);
    prompt.column("Contribuyente", ACREED.Ruc_acreed);
    prompt.addsThrough("tacreed");
    // The list waits for a filter, as in pickChartAccount, instead of starting with the creditors
    // already read.
    prompt.openEmpty();
    return prompt.pick(ACREED.Nro_acreed);
}

std::optional<QString> pickFolderType(Office& office) {
    Prompt prompt(office, "Selección de Tipo de Carpeta", "WSelCTipo", CARPTI);
    prompt.beginning("Tipo de Carpeta", CARPTI.CarpTipo);
    prompt.beginning("Descripción", CARPTI.CarpTipoDe);
    prompt.column("Tipo de Carpeta", CARPTI.CarpTipo);
    prompt.column("Descripción", CARPTI.CarpTipoDe);
    prompt.addsThrough("tcarpti");
    return prompt.pick(CARPTI.CarpTipo);
}

namespace {

/// The two account prompts: a lower bound on the code, shown by levels, and the name's beginning.
std::optional<int> pickAccount(Prompt& prompt, const QString& fromLabel, const QString& nameLabel,
                               const QString& nameHeading) {
    // The filter refers to this local field, so the prompt has to be run inside this function,
    // before the field is gone.
    AccountField from(fromLabel);
    prompt.filter(from, [&from] { return RUBROS.Cod_rubro >= from.integer(); });
    prompt.beginning(nameLabel, RUBROS.Nom_rubro);
    prompt.column("Rubro", [](const db::Row& row) { return accountCode(row[RUBROS.Cod_rubro]); }).alignRight();
    prompt.column(nameHeading, RUBROS.Nom_rubro);
    return prompt.pick(RUBROS.Cod_rubro);
}

} // namespace

// What belongs to this list alone is set on the prompt first; pickAccount comes last because it
// also runs it.
std::optional<int> pickChartAccount(Office& office) {
    Prompt prompt(office, "Selección de un Rubro", "WSelRubro", RUBROS);
    prompt.addsThrough("tplanct", 0);
    prompt.openEmpty();
    return pickAccount(prompt, "Rubro >=", "Descripción ::", "Descripción Rubro");
}

std::optional<int> pickGroupAccount(Office& office) {
    Prompt prompt(office, "Seleccionar Rubros Padres", "WVerPadr", RUBROS);
    // The same test as isGroupAccount, made by the query: 110102000 is listed and 110102003 is
    // not.
    prompt.query().where(db::remainder(RUBROS.Cod_rubro, accountsInAGroup) == 0);
    prompt.reloadsOnAdd();
    return pickAccount(prompt, "Rubro >=", "Descripción : :", "Nombre Rubro");
}

Decimal pickImputationByAccount(Office& office, const AccountSearch& search) {
    Prompt prompt(office, "Seleccionar por Rubros", "WRPlan", IMPUTA);
    // The condition names RUBROS, which pickImputation joins only afterwards, so the query cannot
    // be run before that call.
    prompt.query().where(RUBROS.Nom_rubro != QString()).orderBy(IMPUTA.Cod_rubro);
    return pickImputation(prompt, search);
}

Decimal pickImputationInOrder(Office& office, const AccountSearch& search) {
    Prompt prompt(office, "Selección por Imputación", "WIPlan", IMPUTA);
    // This is the one list that reads `fromImputation`; the list by accounts ignores it.
    prompt.query().where(IMPUTA.Cod_imputa >= search.fromImputation);
    return pickImputation(prompt, search);
}

std::optional<Decimal> pickImputationCode(Office& office) {
    ui::TextField name("Descripción : :", RUBROS.Nom_rubro, ui::Letters::Capitals);
    ui::NumberField imputation("Imputación >=", 4, 2);
    AccountField account("Rubro >=");
    imputation.grouped(false);

    forms::Window window(office, "Seleccionar Imputación", "WSelImpu");
    window.confirmAndClose("Confirmar el Item Seleccionado");
    // Leaving this window ends the search before either list opens.
    if (!window.show(ui::Group{ui::Form{name, imputation, account}}))
        return std::nullopt;

    const AccountSearch search{account.integer(), imputation.value(), name.value()};
    // An account, when given, decides. Imputation 12.50 with account 0 opens the list by
    // imputation; 12.50 with account 5 opens the list by account, and the 12.50 then has no
    // effect.
    const bool byImputation = search.fromAccount == 0 && search.fromImputation > 0;
    const Decimal chosen =
        byImputation ? pickImputationInOrder(office, search) : pickImputationByAccount(office, search);
    return chosen.isZero() ? std::nullopt : std::optional(chosen);
}

forms::Entry& imputationField(Office& office, forms::Level& level, const db::Number& column,
                              const ImputationWords& words) {
    constexpr int integerDigits = 4;
    // The references form a chain: the code must name an imputation, and the account which that
    // imputation names must exist too. The lower bound of 1 keeps out 0, which the lists use for
    // no choice.
    forms::Entry& imputation = level.field<ui::NumberField>(column, "Imputación", integerDigits, column.scale())
                                   .ungrouped()
                                   .refersTo(IMPUTA, words.imputation)
                                   .refersTo(RUBROS, words.account, IMPUTA.Cod_rubro)
                                   .titled(words.title)
                                   .atLeast(1)
                                   .prompt([&office] { return pickImputationCode(office); });
    // The account is worked out from the imputation's current value rather than entered. The
    // lambda holds references to the office, the level and the column, so all three must outlive
    // the field.
    level.shown(std::make_unique<AccountField>(""), IMPUTA.Cod_rubro, [&office, &level, &column] {
        return office.db.findOrBlank(IMPUTA, level.value(column))[IMPUTA.Cod_rubro];
    });
    level.lookup("", RUBROS.Nom_rubro, IMPUTA.Cod_rubro).inCapitals();
    return imputation;
}

} // namespace backoffice
