/*
 * Runs the selection lists for the terms of a payment (policies, due-date profiles, payment modes
 * and currencies) and puts a profile's type into words. Each list sets up a prompt over one table
 * and returns the chosen key from pick().
 */
#include "backoffice/prompts/terms.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/money.hpp"
#include "schema/payments.hpp"

namespace backoffice {

// The switch has no default, so a value that matches no case also reaches the final return and
// reads as blank, as None does.
QString termTypeName(TermType type) {
    switch (type) {
    case TermType::FromInvoiceDate: return "Fecha de Factura";
    case TermType::MonthEnd: return "Comercial";
    case TermType::FixedDay: return "Fijo";
    case TermType::ByClosing: return "por Cierre";
    case TermType::None: break;
    }
    return {};
}

std::optional<int> pickPolicy(Office& office) {
    Prompt prompt(office, "Seleccionar Politica Comercial", "WSelPoCo", POLITI);
    prompt.codeAndName(
        POLITI.PoliCod, POLITI.PoliDes,
        {.nameFilter = "Detalle ::", .codeHeading = "Código de Politica", .nameHeading = "Descripción de Politica"});
    prompt.addsThrough("tpoliti", 0);
    return prompt.pick(POLITI.PoliCod);
}

// Builds its columns one by one because codeAndName() would show the descriptions in capitals and
// leave no place for the type between code and description.
std::optional<int> pickProfile(Office& office) {
    Prompt prompt(office, "Seleccionar Perfiles", "WSelPlaz", PERFIL);
    prompt.from("Código >=", PERFIL.PlazCod);
    // Descriptions keep the case in which they were typed, and the search ignores it.
    prompt.beginning("Nombre ::", PERFIL.PlazDesc, ui::Letters::AsTyped);
    prompt.column("Código", PERFIL.PlazCod);
    // The type is stored as a code, so its text is worked out for each row.
    prompt.column("Tipo", [](const db::Row& profile) { return termTypeName(profile[PERFIL.PlazTip]); });
    prompt.column("Descripción", PERFIL.PlazDesc);
    prompt.addsThrough("tkplazo", 0);
    return prompt.pick(PERFIL.PlazCod);
}

std::optional<int> pickPaymentMode(Office& office) {
    Prompt prompt(office, "Seleccionar Modos de Pago", "WSelMPag", KMPAG);
    // Unlike its neighbours, this list names no form for adding.
    prompt.codeAndName(KMPAG.MPagCod, KMPAG.MPagDesc);
    return prompt.pick(KMPAG.MPagCod);
}

std::optional<int> pickCurrency(Office& office) {
    Prompt prompt(office, "Seleccionar Monedas", "WSelMone", MONEDA);
    prompt.codeAndName(MONEDA.Cod_moneda, MONEDA.Nom_moneda,
                       {.nameFilter = "Nombre : :", .nameHeading = "Nombre de Moneda"});
    prompt.addsThrough("tpmoned", 0);
    return prompt.pick(MONEDA.Cod_moneda);
}

} // namespace backoffice
