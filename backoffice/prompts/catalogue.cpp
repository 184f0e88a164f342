/*
 * Builds the selection windows for the codes that describe a product, from family and size to
 * brand and model. Each picker opens a Prompt on one table, adds its filters and columns, and
 * returns the key column of the chosen row, or nothing when the operator leaves. Subfamilies and
 * model years are first narrowed to the parent that the caller passes. Two helpers work out column
 * text from a whole row where no single stored column supplies it.
 */
#include "backoffice/prompts/catalogue.hpp"

#include "backoffice/prompts/prompt.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "schema/products.hpp"

namespace backoffice {

namespace {

// Relies on the query in pickMap, which lets through only three kinds. Whatever is neither Simple
// nor Scale is called "Personalizado", so another kind admitted there would need a name of its own
// here.
QString mapKindName(const db::Row& map) {
    const MapKind kind = map[MAPA.MapaTipo];
    return kind == MapKind::Simple ? "Simple" : kind == MapKind::Scale ? "Escala" : "Personalizado";
}

} // namespace

// A flag that is off leaves a space instead of shortening the text, so the letters stay under one
// another in a list. With only ComActua and StkActua on, the result is C, a space, S and two more
// spaces.
QString attributeLetters(const db::Row& subfamily) {
    const auto letter = [&](const db::Flag& flag, char on) { return QChar(subfamily[flag] ? on : ' '); };
    // The first letter is made a QString so that each + after it appends to a text.
    return QString(letter(SUBFAM.ComActua, 'C')) + letter(SUBFAM.VenActua, 'V') + letter(SUBFAM.StkActua, 'S') +
           letter(SUBFAM.PdxActua, 'P') + letter(SUBFAM.CstActua, 'T');
}

std::optional<int> pickFamily(Office& office) {
    Prompt prompt(office, "Seleccionar Familias", "WSelFami", FAMILI);
    // Stands in for the separate filter and column calls that the longer pickers write out.
    prompt.codeAndName(FAMILI.Cod_famili, FAMILI.Des_famili);
    prompt.addsThrough("tfamili");
    return prompt.pick(FAMILI.Cod_famili);
}

std::optional<int> pickSubfamily(Office& office, int family) {
    Prompt prompt(office, "Seleccionar SubFamilia", "WSelSFam", SUBFAM);
    // Keyed by the family alone, so only its subfamilies are listed. The code returned does not
    // include the family; the caller has to keep the two together.
    prompt.query().key(family);
    prompt.given("Selección de SubFamilia en Familia", QString::number(family));
    prompt.from("Código >=", SUBFAM.SFamCod);
    prompt.beginning("Nombre ::", SUBFAM.SFamDesc);
    prompt.column("Subfamilia", SUBFAM.SFamCod);
    prompt.column("Abreviación", SUBFAM.SFamAbrv);
    prompt.column("Descripción", SUBFAM.SFamDesc).upperCase();
    // Given the function rather than a column, because the text is put together from five flags of
    // the row.
    prompt.column("Atrib", &attributeLetters);
    prompt.addsThrough("tfamipa", family);
    return prompt.pick(SUBFAM.SFamCod);
}

std::optional<int> pickProductGroup(Office& office) {
    Prompt prompt(office, "Seleccionar Grupos", "WSelGrup", GRUPOS);
    prompt.codeAndName(GRUPOS.ProdGrupCo, GRUPOS.ProdGrupDe);
    prompt.addsThrough("tprodgr");
    return prompt.pick(GRUPOS.ProdGrupCo);
}

std::optional<int> pickMap(Office& office) {
    Prompt prompt(office, "SelMapa", "WSelMapa", MAPA);
    // Maps of the Unscaled kind, which replicateWeightToMaster copies weights through unchanged,
    // are not offered here. The names that mapKindName gives depend on this list of kinds.
    prompt.query().where(db::in(MAPA.MapaTipo, {MapKind::Simple, MapKind::Scale, MapKind::Custom}));
    prompt.from("Mapa >=", MAPA.MapaCod);
    prompt.beginning("Descripción ::", MAPA.MapaDes);
    prompt.column("Mapa", MAPA.MapaCod);
    prompt.column("Descripción", MAPA.MapaDes).upperCase();
    prompt.column("Tipo", &mapKindName);
    prompt.setConfirmTip("Confirmar el Mapa Seleccionado");
    prompt.addsThrough("tmapa", {}, "Crear Nuevo Mapa (F6)");
    prompt.keepRowAfterAdd();
    return prompt.pick(MAPA.MapaCod);
}

std::optional<int> pickOrigin(Office& office) {
    Prompt prompt(office, "Selección de Orígenes", "WSelOrig", ORIGEN);
    prompt.from("Origen >=", ORIGEN.OrigNro);
    prompt.beginning("Descripción ::", ORIGEN.OrigDes);
    // The abbreviation only helps to find the row; the caller gets the number.
    prompt.beginning("Abreviación ::", ORIGEN.OrigCod);
    prompt.column("Origen", ORIGEN.OrigNro);
    prompt.column("Abreviación", ORIGEN.OrigCod).upperCase();
    prompt.column("Descripción", ORIGEN.OrigDes).upperCase();
    prompt.addsThrough("torigen");
    return prompt.pick(ORIGEN.OrigNro);
}

// The abbreviation and the description serve the search, but what comes back is TalleNro, the
// number that a product's row holds and that weight maps are searched by.
std::optional<int> pickSize(Office& office) {
    Prompt prompt(office, "Selección de Talles", "WSelTalle", TALLES);
    prompt.from("Talle >=", TALLES.TalleNro);
    prompt.beginning("Abreviación ::", TALLES.TalleCod);
    prompt.beginning("Descripción ::", TALLES.TalleDes);
    prompt.column("Talle", TALLES.TalleNro);
    prompt.column("Abreviación", TALLES.TalleCod).upperCase();
    prompt.column("Descripción", TALLES.TalleDes).upperCase();
    prompt.addsThrough("ttalles");
    return prompt.pick(TALLES.TalleNro);
}

std::optional<int> pickVariant(Office& office) {
    Prompt prompt(office, "Selección de Variantes", "WSelVari", VARIAN);
    prompt.from("Variante >=", VARIAN.VariNro);
    prompt.beginning("Abreviación ::", VARIAN.VariCod);
    // Matched as typed, and the column below is not put in capitals either, unlike the
    // descriptions of sizes and colours. The two go together: the operator sees the text in the
    // form in which it has to be typed.
    prompt.beginningAsTyped("Descripción ::", VARIAN.VariDes);
    prompt.column("Variante", VARIAN.VariNro);
    prompt.column("Abreviación", VARIAN.VariCod).upperCase();
    prompt.column("Descripción", VARIAN.VariDes);
    prompt.addsThrough("tvarian");
    return prompt.pick(VARIAN.VariNro);
}

std::optional<int> pickColour(Office& office) {
    Prompt prompt(office, "Selección de Colores", "WSelColr", COLOR);
    prompt.from("Color >=", COLOR.ColrCod);
    prompt.beginning("Abreviación ::", COLOR.ColrAbrv);
    prompt.beginning("Descripción ::", COLOR.ColrDes);
    prompt.column("Color", COLOR.ColrCod);
    prompt.column("Abreviación", COLOR.ColrAbrv).upperCase();
    prompt.column("Descripción", COLOR.ColrDes).upperCase();
    // The three components are there to be read only; no filter works on them.
    prompt.column("R", COLOR.ColrRed);
    prompt.column("G", COLOR.ColrGreen);
    prompt.column("B", COLOR.ColrBlue);
    prompt.addsThrough("tcolor");
    return prompt.pick(COLOR.ColrCod);
}

std::optional<int> pickUnitOfMeasure(Office& office) {
    Prompt prompt(office, "Seleccionar Medidas", "WSelMedi", MEDIDA);
    prompt.codeAndName(MEDIDA.Cod_medida, MEDIDA.Des_medida);
    prompt.addsThrough("tmedida");
    return prompt.pick(MEDIDA.Cod_medida);
}

std::optional<int> pickPacking(Office& office) {
    Prompt prompt(office, "Seleccionar Empaque", "WSelEmpa", EMPAQU);
    prompt.codeAndName(EMPAQU.EmpaCod, EMPAQU.EmpaDes);
    prompt.addsThrough("tempaqu");
    return prompt.pick(EMPAQU.EmpaCod);
}

std::optional<int> pickElaboratingSection(Office& office) {
    Prompt prompt(office, "Seleccionar Elaboración", "WSelElab", ELABOR);
    // The name shown comes from the section with the same code. As this is an inner join, a row of
    // ELABOR without such a section does not appear in the list.
    prompt.query().join(SECCIO, SECCIO.Cod_seccio == ELABOR.ElabCod);
    prompt.codeAndName(ELABOR.ElabCod, SECCIO.Des_seccio);
    prompt.addsThrough("telabor");
    return prompt.pick(ELABOR.ElabCod);
}

std::optional<QString> pickBrand(Office& office) {
    Prompt prompt(office, "Seleccionar Marcas", "WSelMark", MARCAS);
    // The code is text, so this bound follows the order of text, in which "10" comes before "9".
    prompt.from("Código >=", MARCAS.MarkCod);
    prompt.beginning("Nombre ::", MARCAS.MarkDes, ui::Letters::AsTyped);
    prompt.column("Código", MARCAS.MarkCod).upperCase();
    prompt.column("Descripción", MARCAS.MarkDes);
    prompt.addsThrough("tmarcas");
    return prompt.pick(MARCAS.MarkCod);
}

// The key is text here too, and pickModelYear takes it as it is returned to list the years of that
// model.
std::optional<QString> pickModel(Office& office) {
    Prompt prompt(office, "Seleccionar Modelos", "WSelMode", COMODE);
    prompt.from("Código >=", COMODE.Cod_modelo);
    prompt.beginning("Nombre ::", COMODE.Des_modelo);
    prompt.column("Código", COMODE.Cod_modelo);
    prompt.column("Descripción Modelos", COMODE.Des_modelo);
    prompt.addsThrough("tmodelo");
    return prompt.pick(COMODE.Cod_modelo);
}

std::optional<int> pickModelYear(Office& office, const QString& model) {
    Prompt prompt(office, "Seleccionar Año de Variante", "WSelAnio", ANIOS);
    // Only the years of this model are listed, which is why no further filter is offered. The year
    // returned means something only together with the model.
    prompt.query().key(model);
    prompt.given("", model);
    prompt.column("Año de Variante del Modelo", ANIOS.ModeAnio);
    // The same name as in pickModel, here with the model passed along, so a change to that name
    // concerns both pickers.
    prompt.addsThrough("tmodelo", model);
    return prompt.pick(ANIOS.ModeAnio);
}

} // namespace backoffice
