/*
 * Registers the pickers as modules, each under a short name with a title and one common group. A
 * picker that needs nothing but the office is passed as it is; the two that take more are wrapped
 * in a lambda that supplies the rest.
 */
#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "backoffice/prompts/references.hpp"
#include "backoffice/prompts/terms.hpp"

namespace backoffice {

// For the accounting and catalogue pickers, the name is the one given to their window in lower
// case: "wselacre" for "WSelAcre". pickSubfamily and pickModelYear have no entry; both take a
// parent key beside the office.
void addPromptModules(Modules& modules) {
    const QString group = "Selecciones";
    modules.add("wselacre", pickCreditor, {"Seleccionar Acreedores", group});
    modules.add("wselcolr", pickColour, {"Selección de Colores", group});
    // Has the same title and group as "wselprec" below, so only the name tells them apart.
    modules.add("wselcpre", pickPurchaseList, {"Seleccionar Lista de Precios", group});
    modules.add("wselctipo", pickFolderType, {"Selección de Tipo de Carpeta", group});
    modules.add("wselcust", pickAccountStatus, {"Seleccionar Status de Cuenta", group});
    modules.add("wseldpto", pickDepartment, {"Seleccionar Departamentos", group});
    modules.add("wselelab", pickElaboratingSection, {"Seleccionar Elaboración", group});
    modules.add("wselempa", pickPacking, {"Seleccionar Empaque", group});
    modules.add("wselfami", pickFamily, {"Seleccionar Familias", group});
    modules.add("wselgrup", pickProductGroup, {"Seleccionar Grupos", group});
    modules.add("wselimpu", pickImputationCode, {"Seleccionar Imputación", group});
    modules.add("wseliva", pickTaxCode, {"Seleccionar Ivas", group});
    modules.add("wselloc", pickLocality, {"Seleccionar Localidad", group});
    modules.add("wselmapa", pickMap, {"Seleccionar Mapas", group});
    modules.add("wselmark", pickBrand, {"Seleccionar Marcas", group});
    modules.add("wselmedi", pickUnitOfMeasure, {"Seleccionar Medidas", group});
    modules.add("wselmone", pickCurrency, {"Seleccionar Monedas", group});
    modules.add("wselmpag", pickPaymentMode, {"Seleccionar Modos de Pago", group});
    modules.add("wselmode", pickModel, {"Seleccionar Modelos", group});
    modules.add("wselorig", pickOrigin, {"Selección de Orígenes", group});
    modules.add("wselplaz", pickProfile, {"Seleccionar Perfiles", group});
    modules.add("wselpoco", pickPolicy, {"Seleccionar Politica Comercial", group});
    modules.add("wselpais", pickCountry, {"Seleccionar Pais", group});
    modules.add("wselprec", pickPriceList, {"Seleccionar Lista de Precios", group});
    modules.add("wselrubro", pickChartAccount, {"Selección de un Rubro", group});
    // Starts from an empty search. The lambda returns nothing, so the product picked is dropped.
    modules.add("wselprod", [](Office& office) { pickProductBySearch(office, {}); }, {"Seleccionar Productos", group});
    // The master is taken from the module's argument, read as a 64-bit number when the module runs
    // and not when it is registered. The choice is dropped here too.
    modules.add("wselprdmast",
                [](Office& office) { pickProductOfMaster(office, office.argument().number().toInt64(), 1); },
                {"Seleccionar producto de maestro", group});
    modules.add("wselramo", pickLineOfBusiness, {"Selecciono Ramos", group});
    modules.add("wseltalle", pickSize, {"Selección de Talles", group});
    modules.add("wselvari", pickVariant, {"Selección de Variantes", group});
    modules.add("wselzona", pickZone, {"Seleccionar Zona", group});
    modules.add("wverpadr", pickGroupAccount, {"Seleccionar Rubros Padres", group});
}

} // namespace backoffice
