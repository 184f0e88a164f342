/*
 * Runs the selection lists for the reference codes of a creditor, each over one table and
 * returning the key of the chosen row. Each builds a prompt, narrows its query where needed, names
 * its filters and columns, says what adding does and then waits in pick(), so all the setup has to
 * come before that call. Localities, departments and countries go through one shared routine, as
 * they differ only in table, labels and form.
 */
#include "backoffice/prompts/references.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/prices.hpp"

namespace backoffice {

namespace {

// Inclusive: department 30 is listed and 31 is not.
constexpr int highestListedDepartment = 30;

/// A country, a department or a locality, with the labour ministry's code for it.
struct Place {
    QString title;
    QString program;
    // The columns are held by reference, so they must outlive the Place; those passed here are
    // members of the schema's table objects. The code column also tells which table the prompt
    // reads.
    const db::Integer& code;
    const db::Text& name;
    const db::Integer& ministryCode;
    QString form; ///< the one that Agregar opens
};

// `only` narrows the list; left out, it is an empty condition. Department is the one caller that
// passes it.
std::optional<int> pickPlace(Office& office, const Place& place, const db::Condition& only = {}) {
    Prompt prompt(office, place.title, place.program, place.code.table());
    prompt.query().where(only);
    prompt.codeAndName(place.code, place.name, {.nameFilter = "Nombre : :"});
    prompt.column("MTSS", place.ministryCode);
    prompt.addsThrough(place.form, 0);
    return prompt.pick(place.code);
}

} // namespace

std::optional<int> pickPurchaseList(Office& office) {
    Prompt prompt(office, "Seleccionar Lista de Precios", "WSelCPre", LISTA);
    // Lists of the other kind, such as the sales lists that listedPrice() searches, stay out.
    prompt.query().where(LISTA.ListaTipo == PriceListKind::Purchase);
    prompt.codeAndName(LISTA.Cod_lista, LISTA.Des_lista);
    prompt.addsNothing(); // the creditor form makes a supplier's lists
    return prompt.pick(LISTA.Cod_lista);
}

std::optional<int> pickLineOfBusiness(Office& office) {
    Prompt prompt(office, "Selecciono Ramos", "WSelramo", RAMOS);
    // These labels go by position: code filter, name filter, code heading, name heading. Swapping
    // two would compile and mislabel the screen.
    prompt.codeAndName(RAMOS.Cod_ramo, RAMOS.Des_ramo, {"Código>=", "Nombre::", "Código", "Nombre"});
    prompt.addsThrough("tramos", 0);
    return prompt.pick(RAMOS.Cod_ramo);
}

// The only key here that is text, so the result is a string and not a number.
std::optional<QString> pickZone(Office& office) {
    Prompt prompt(office, "Seleccionar Zona", "WSelZona", ZONAS);
    prompt.codeAndName(ZONAS.ZonaCod, ZONAS.ZonaDesc);
    prompt.addsThrough("tzonas", 0);
    return prompt.pick(ZONAS.ZonaCod);
}

std::optional<int> pickLocality(Office& office) {
    return pickPlace(office,
                     {"Seleccionar Localidad", "WSelLoc", LOCALI.Cod_loc, LOCALI.Des_loc, LOCALI.LocMTSS, "tploc"});
}

std::optional<int> pickDepartment(Office& office) {
    return pickPlace(office,
                     {"Seleccionar Departamentos", "WSelDpto", DEPART.Cod_dep, DEPART.Des_dep, DEPART.DepMTSS, "tpdep"},
                     DEPART.Cod_dep <= highestListedDepartment);
}

std::optional<int> pickCountry(Office& office) {
    return pickPlace(office,
                     {"Seleccionar Pais", "WSelPais", PAISES.Cod_pais, PAISES.Des_pais, PAISES.PaiMTSS, "tppais"});
}

std::optional<int> pickAccountStatus(Office& office) {
    Prompt prompt(office, "Seleccionar Status de Cuenta", "WSelCuSt", CUESTT);
    // Labels are given by name here, and the code filter, left out, keeps its default "Código >=".
    prompt.codeAndName(CUESTT.CueSCod, CUESTT.CueSDet,
                       {.nameFilter = "Detalle ::",
                        .codeHeading = "Código de Status de Cuenta",
                        .nameHeading = "Detalle de Status de Cuenta"});
    prompt.addsThrough("tcuestt", 0);
    return prompt.pick(CUESTT.CueSCod);
}

} // namespace backoffice
