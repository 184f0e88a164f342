/*
 * Holds one function for each small code table, and they share a pattern: build a local form,
 * declare its fields, say how a row is picked, list the columns that block a deletion, and open
 * the form last. The callbacks refer to the office and to the local form, so they are good until
 * the function returns, which is after the editing has ended. Two functions differ by taking
 * arguments: the lines of business can be held to one code, and the folder types to one type and a
 * given mode, with the final mode handed back.
 */
#include "backoffice/code_tables/code_tables.hpp"

#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/references.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/ledger.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "schema/products.hpp"

namespace backoffice {

namespace {

// Upper bound of the red, blue and green parts of a colour, which run from 0.
constexpr int brightest = 255;

// Refuses 0 and negative codes with one message. The rule keeps a reference to the entry itself,
// so it needs an entry that lives as long as the form, as those returned by field do here.
void aboveZero(forms::Entry& code) {
    code.require([&code] { return code.value().number() > 0; }, "Debe ingresar un código mayor que cero");
}

} // namespace

void coloursForm(Office& office) {
    forms::Form form(office, "Color", COLOR);
    forms::Level& colour = form.top();
    aboveZero(colour.field("Color", COLOR.ColrCod));
    colour.field("", COLOR.ColrDes).beside();
    colour.field("Abreviación", COLOR.ColrAbrv);
    colour.field("Color Rojo", COLOR.ColrRed).between(0, brightest);
    colour.field("Color Azul", COLOR.ColrBlue).between(0, brightest);
    colour.field("Color Verde", COLOR.ColrGreen).between(0, brightest);
    colour.selectWith([&] { return pickColour(office); });
    // A row of MAPCOL names two colours, so both columns are checked. With one call missing, a
    // colour used just in the other column could be deleted.
    colour.usedBy("Color en Mapa", MAPCOL.ColrCod2);
    colour.usedBy("Color en Mapa", MAPCOL.ColrCod1);
    colour.usedBy("Producto", PRODUC.ColrCod);
    colour.usedBy("Color en Maestro", MASCOL.ColrCod);
    forms::edit(form, "TColor");
}

void productGroupsForm(Office& office) {
    forms::Form form(office, "Grupos", GRUPOS);
    forms::Level& group = form.top();
    // The lower bound lets 0 through, unlike the colours and variants, which go through aboveZero.
    group.field("Grupo", GRUPOS.ProdGrupCo).titled("Grupo").atLeast(0);
    group.field("Descripción", GRUPOS.ProdGrupDe);
    group.selectWith([&] { return pickProductGroup(office); });
    group.usedBy("Maestro", MASTER.ProdGrupCo);
    group.usedBy("Producto", PRODUC.ProdGrupCo);
    // Product groups are also named by the supplier families, so a group without a product may
    // still be in use.
    group.usedBy("Familia de Proveedores", FAMPRO.ProdGrupCo);
    forms::edit(form, "TProdGr");
}

void originsForm(Office& office) {
    forms::Form form(office, "Origenes", ORIGEN);
    forms::Level& origin = form.top();
    origin.field("Número de origen", ORIGEN.OrigNro);
    origin.field("Código", ORIGEN.OrigCod);
    origin.field("Descripción", ORIGEN.OrigDes);
    origin.selectWith([&] { return pickOrigin(office); });
    origin.usedBy("Producto", PRODUC.OrigNro);
    origin.usedBy("Origen en Maestro", MASORI.OrigNro);
    forms::edit(form, "TOrigen");
}

void sizesForm(Office& office) {
    forms::Form form(office, "Talles", TALLES);
    forms::Level& size = form.top();
    size.field("Talle", TALLES.TalleNro).withoutSign();
    size.field("Abrv. Talle", TALLES.TalleCod);
    size.field("Desc. Talle", TALLES.TalleDes);
    size.selectWith([&] { return pickSize(office); });
    // Both size columns of MAPTAL are checked under one label, so the refusal reads the same
    // whichever of them holds the size.
    size.usedBy("Talle en Mapa", MAPTAL.TalleNro2);
    size.usedBy("Talle en Mapa", MAPTAL.TalleNro1);
    size.usedBy("Producto", PRODUC.TalleNro);
    size.usedBy("Talle en Maestro", MASTAL.TalleNro);
    forms::edit(form, "TTalles");
}

void variantsForm(Office& office) {
    forms::Form form(office, "Variantes", VARIAN);
    forms::Level& variant = form.top();
    aboveZero(variant.field("Variante", VARIAN.VariNro));
    variant.field("Abrv. Variante", VARIAN.VariCod);
    variant.field("Descripción", VARIAN.VariDes, ui::Letters::AsTyped);
    variant.selectWith([&] { return pickVariant(office); });
    // As with colours and sizes, the map has two columns for a variant, and either is enough to
    // stop a deletion.
    variant.usedBy("Variante en Mapa", MAPVAR.VariNro2);
    variant.usedBy("Variante en Mapa", MAPVAR.VariNro1);
    variant.usedBy("Producto", PRODUC.VariNro);
    variant.usedBy("Variante en Maestro", MASVAR.VariNro);
    forms::edit(form, "TVarian");
}

void unitsOfMeasureForm(Office& office) {
    forms::Form form(office, "Medidas", MEDIDA);
    forms::Level& measure = form.top();
    measure.field("Medida", MEDIDA.Cod_medida).titled("Medida").atLeast(0);
    measure.field("Descripción Medida", MEDIDA.Des_medida);
    measure.selectWith([&] { return pickUnitOfMeasure(office); });
    measure.usedBy("SubFamilia", SUBFAM.Cod_medida);
    forms::edit(form, "TMedida");
}

void elaboratingSectionsForm(Office& office) {
    // One picker serves both the prompt of the code field and the selection of a row.
    const auto choose = [&] { return pickElaboratingSection(office); };
    forms::Form form(office, "Elaboración", ELABOR);
    forms::Level& section = form.top();
    // The code is not free: it must exist in SECCIO, and the description shown below comes from
    // there. This form therefore marks existing sections as elaborating ones and has no
    // description field of its own to edit.
    section.field("Elaboración", ELABOR.ElabCod)
        .refersTo(SECCIO, "Elab")
        .titled("Elaboración")
        .atLeast(0)
        .prompt(choose);
    section.lookup("Descripción Elaboración", SECCIO.Des_seccio, ELABOR.ElabCod).inCapitals();
    section.selectWith(choose);
    section.usedBy("SubFamilia", SUBFAM.ElabCod);
    forms::edit(form, "TElabor");
}

void packingsForm(Office& office) {
    forms::Form form(office, "Empaque", EMPAQU);
    forms::Level& packing = form.top();
    packing.field("Empaque", EMPAQU.EmpaCod);
    packing.field("Descripción Empaque", EMPAQU.EmpaDes);
    packing.selectWith([&] { return pickPacking(office); });
    packing.usedBy("SubFamilia", SUBFAM.EmpaCod);
    forms::edit(form, "TEmpaqu");
}

void brandsForm(Office& office) {
    forms::Form form(office, "Marcas", MARCAS);
    forms::Level& brand = form.top();
    brand.field("Marca", MARCAS.MarkCod);
    brand.field("Descripción", MARCAS.MarkDes, ui::Letters::AsTyped);
    brand.selectWith([&] { return pickBrand(office); });
    brand.usedBy("Modelo", COMODE.MarkCod);
    forms::edit(form, "TMarcas");
}

void linesOfBusinessForm(Office& office, int code) {
    forms::Form form(office, "Ramos", RAMOS, {.quietWhenGone = true});
    forms::Level& line = form.top();
    // Zero means no restriction, so code 0 itself cannot be asked for this way.
    if (code != 0)
        line.fix({code});
    line.field("Ramo", RAMOS.Cod_ramo).titled("Ramo").atLeast(0);
    line.field("Descripción Ramo", RAMOS.Des_ramo);
    line.selectWith([&] { return pickLineOfBusiness(office); });
    // Customers and creditors share this table, so a line of business must be free of both before
    // it can go.
    line.usedBy("Deudor", DEUDOR.Cod_ramo);
    line.usedBy("Acreedor", ACREED.Cod_ramo);
    line.whenMissing(forms::messages::noSuch("Ramo"));
    forms::edit(form, "TRamos");
}

forms::Mode folderTypesForm(Office& office, const QString& type, forms::Mode mode) {
    forms::Form form(office, "Tipos de carpetas", CARPTI);
    // The caller decides what the form starts out doing; the other forms here leave the mode
    // alone.
    form.fixMode(mode);
    forms::Level& folderType = form.top();
    // An empty type leaves the whole table open, which is how the menu entry calls it.
    if (!type.isEmpty())
        folderType.fix({type});
    folderType.field("Tipo de carpeta", CARPTI.CarpTipo);
    folderType.field("Descripción", CARPTI.CarpTipoDe);
    folderType.selectWith([&] { return pickFolderType(office); });
    folderType.usedBy("Tipo de Gestoria", GETIP.GeVPTipo);
    folderType.usedBy("Rubro", RUBROS.CarpTip);
    folderType.usedBy("Carpeta", FOLDER.CarpTipo);
    forms::edit(form, "TCarpTi");
    // Read after the editing, because the mode in which the form ends may differ from the one
    // passed in.
    return form.mode();
}

} // namespace backoffice
