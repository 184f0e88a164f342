#include "backoffice/prompts/references.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/prices.hpp"

namespace backoffice {

namespace {

constexpr int highestListedDepartment = 30;

/// The filters and the columns of a code and its name, under this prompt's own labels.
template <class Code>
void codeAndName(Prompt& prompt, const Code& code, const db::Text& name, const QString& nameLabel,
                 const QString& nameHeading) {
    prompt.from("Código >=", code);
    prompt.beginning(nameLabel, name);
    prompt.column("Código", code);
    prompt.column(nameHeading, name).upperCase();
}

} // namespace

std::optional<int> wselcpre(Office& office) {
    Prompt prompt(office, "Seleccionar Lista de Precios", "WSelCPre", LISTA);
    prompt.query().where(LISTA.ListaTipo == PriceListKind::Purchase);
    codeAndName(prompt, LISTA.Cod_lista, LISTA.Des_lista, "Nombre ::", "Descripción");
    return prompt.pick(LISTA.Cod_lista);
}

std::optional<int> wselramo(Office& office) {
    Prompt prompt(office, "Selecciono Ramos", "WSelramo", RAMOS);
    prompt.from("Código>=", RAMOS.Cod_ramo);
    prompt.beginning("Nombre::", RAMOS.Des_ramo);
    prompt.column("Código", RAMOS.Cod_ramo);
    prompt.column("Nombre", RAMOS.Des_ramo).upperCase();
    prompt.addsThrough("tramos", 0);
    return prompt.pick(RAMOS.Cod_ramo);
}

std::optional<QString> wselzona(Office& office) {
    Prompt prompt(office, "Seleccionar Zona", "WSelZona", ZONAS);
    codeAndName(prompt, ZONAS.ZonaCod, ZONAS.ZonaDesc, "Nombre ::", "Descripción");
    prompt.addsThrough("tzonas", 0);
    return prompt.pick(ZONAS.ZonaCod);
}

std::optional<int> wselloc(Office& office) {
    Prompt prompt(office, "Seleccionar Localidad", "WSelLoc", LOCALI);
    codeAndName(prompt, LOCALI.Cod_loc, LOCALI.Des_loc, "Nombre : :", "Descripción");
    prompt.column("MTSS", LOCALI.LocMTSS);
    prompt.addsThrough("tploc", 0);
    return prompt.pick(LOCALI.Cod_loc);
}

std::optional<int> wseldpto(Office& office) {
    Prompt prompt(office, "Seleccionar Departamentos", "WSelDpto", DEPART);
    prompt.query().where(DEPART.Cod_dep <= highestListedDepartment);
    codeAndName(prompt, DEPART.Cod_dep, DEPART.Des_dep, "Nombre : :", "Descripción");
    prompt.column("MTSS", DEPART.DepMTSS);
    prompt.addsThrough("tpdep", 0);
    return prompt.pick(DEPART.Cod_dep);
}

std::optional<int> wselpais(Office& office) {
    Prompt prompt(office, "Seleccionar Pais", "WSelPais", PAISES);
    codeAndName(prompt, PAISES.Cod_pais, PAISES.Des_pais, "Nombre : :", "Descripción");
    prompt.column("MTSS", PAISES.PaiMTSS);
    prompt.addsThrough("tppais", 0);
    return prompt.pick(PAISES.Cod_pais);
}

std::optional<int> wselcust(Office& office) {
    Prompt prompt(office, "Seleccionar Status de Cuenta", "WSelCuSt", CUESTT);
    prompt.from("Código >=", CUESTT.CueSCod);
    prompt.beginning("Detalle ::", CUESTT.CueSDet);
    prompt.column("Código de Status de Cuenta", CUESTT.CueSCod);
    prompt.column("Detalle de Status de Cuenta", CUESTT.CueSDet).upperCase();
    prompt.addsThrough("tcuestt", 0);
    return prompt.pick(CUESTT.CueSCod);
}

} // namespace backoffice
