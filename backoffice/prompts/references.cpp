#include "backoffice/prompts/references.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/geography.hpp"
#include "schema/prices.hpp"

namespace backoffice {

namespace {

constexpr int highestListedDepartment = 30;

} // namespace

std::optional<int> wselcpre(Office& office) {
    Prompt prompt(office, "Seleccionar Lista de Precios", "WSelCPre", LISTA);
    prompt.query().where(LISTA.ListaTipo == PriceListKind::Purchase);
    prompt.codeAndName(LISTA.Cod_lista, LISTA.Des_lista);
    return prompt.pick(LISTA.Cod_lista);
}

std::optional<int> wselramo(Office& office) {
    Prompt prompt(office, "Selecciono Ramos", "WSelramo", RAMOS);
    prompt.codeAndName(RAMOS.Cod_ramo, RAMOS.Des_ramo, {"Código>=", "Nombre::", "Código", "Nombre"});
    prompt.addsThrough("tramos", 0);
    return prompt.pick(RAMOS.Cod_ramo);
}

std::optional<QString> wselzona(Office& office) {
    Prompt prompt(office, "Seleccionar Zona", "WSelZona", ZONAS);
    prompt.codeAndName(ZONAS.ZonaCod, ZONAS.ZonaDesc);
    prompt.addsThrough("tzonas", 0);
    return prompt.pick(ZONAS.ZonaCod);
}

std::optional<int> wselloc(Office& office) {
    Prompt prompt(office, "Seleccionar Localidad", "WSelLoc", LOCALI);
    prompt.codeAndName(LOCALI.Cod_loc, LOCALI.Des_loc, {.nameFilter = "Nombre : :"});
    prompt.column("MTSS", LOCALI.LocMTSS);
    prompt.addsThrough("tploc", 0);
    return prompt.pick(LOCALI.Cod_loc);
}

std::optional<int> wseldpto(Office& office) {
    Prompt prompt(office, "Seleccionar Departamentos", "WSelDpto", DEPART);
    prompt.query().where(DEPART.Cod_dep <= highestListedDepartment);
    prompt.codeAndName(DEPART.Cod_dep, DEPART.Des_dep, {.nameFilter = "Nombre : :"});
    prompt.column("MTSS", DEPART.DepMTSS);
    prompt.addsThrough("tpdep", 0);
    return prompt.pick(DEPART.Cod_dep);
}

std::optional<int> wselpais(Office& office) {
    Prompt prompt(office, "Seleccionar Pais", "WSelPais", PAISES);
    prompt.codeAndName(PAISES.Cod_pais, PAISES.Des_pais, {.nameFilter = "Nombre : :"});
    prompt.column("MTSS", PAISES.PaiMTSS);
    prompt.addsThrough("tppais", 0);
    return prompt.pick(PAISES.Cod_pais);
}

std::optional<int> wselcust(Office& office) {
    Prompt prompt(office, "Seleccionar Status de Cuenta", "WSelCuSt", CUESTT);
    prompt.codeAndName(CUESTT.CueSCod, CUESTT.CueSDet,
                       {.nameFilter = "Detalle ::",
                        .codeHeading = "Código de Status de Cuenta",
                        .nameHeading = "Detalle de Status de Cuenta"});
    prompt.addsThrough("tcuestt", 0);
    return prompt.pick(CUESTT.CueSCod);
}

} // namespace backoffice
