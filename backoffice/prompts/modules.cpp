#include "backoffice/prompts/accounting.hpp"
#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/products.hpp"
#include "backoffice/prompts/references.hpp"
#include "backoffice/prompts/terms.hpp"

namespace backoffice {

void addPromptModules(Modules& modules) {
    const QString group = "Selecciones";
    modules.add("wselacre", wselacre, {"Seleccionar Acreedores", group});
    modules.add("wselcolr", wselcolr, {"Selección de Colores", group});
    modules.add("wselcpre", wselcpre, {"Seleccionar Lista de Precios", group});
    modules.add("wselctipo", wselctipo, {"Selección de Tipo de Carpeta", group});
    modules.add("wselcust", wselcust, {"Seleccionar Status de Cuenta", group});
    modules.add("wseldpto", wseldpto, {"Seleccionar Departamentos", group});
    modules.add("wselelab", wselelab, {"Seleccionar Elaboración", group});
    modules.add("wselempa", wselempa, {"Seleccionar Empaque", group});
    modules.add("wselfami", wselfami, {"Seleccionar Familias", group});
    modules.add("wselgrup", wselgrup, {"Seleccionar Grupos", group});
    modules.add("wselimpu", wselimpu, {"Seleccionar Imputación", group});
    modules.add("wseliva", wseliva, {"Seleccionar Ivas", group});
    modules.add("wselloc", wselloc, {"Seleccionar Localidad", group});
    modules.add("wselmapa", wselmapa, {"Seleccionar Mapas", group});
    modules.add("wselmark", wselmark, {"Seleccionar Marcas", group});
    modules.add("wselmedi", wselmedi, {"Seleccionar Medidas", group});
    modules.add("wselmone", wselmone, {"Seleccionar Monedas", group});
    modules.add("wselmpag", wselmpag, {"Seleccionar Modos de Pago", group});
    modules.add("wselmode", wselmode, {"Seleccionar Modelos", group});
    modules.add("wselorig", wselorig, {"Selección de Orígenes", group});
    modules.add("wselplaz", wselplaz, {"Seleccionar Perfiles", group});
    modules.add("wselpoco", wselpoco, {"Seleccionar Politica Comercial", group});
    modules.add("wselpais", wselpais, {"Seleccionar Pais", group});
    modules.add("wselprec", wselprec, {"Seleccionar Lista de Precios", group});
    modules.add("wselrubro", wselrubro, {"Selección de un Rubro", group});
    modules.add("wselprod", [](Office& office) { wselprod(office, {}); }, {"Seleccionar Productos", group});
    modules.add("wselprdmast", [](Office& office) { wselprdmast(office, office.argument().number().toInt64(), 1); },
                {"Seleccionar producto de maestro", group});
    modules.add("wselramo", wselramo, {"Selecciono Ramos", group});
    modules.add("wseltalle", wseltalle, {"Selección de Talles", group});
    modules.add("wselvari", wselvari, {"Selección de Variantes", group});
    modules.add("wselzona", wselzona, {"Seleccionar Zona", group});
    modules.add("wverpadr", wverpadr, {"Seleccionar Rubros Padres", group});
}

} // namespace backoffice
