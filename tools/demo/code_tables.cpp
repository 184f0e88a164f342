/*
 * Fills the small tables of codes that products, subfamilies, maps and vehicle models refer to.
 * addCodeTables hands each table and its rows to fill, which pairs values with columns by position
 * alone. The catalogue repeats several of these codes as plain numbers, so a code changed here has
 * to be changed there too.
 */
#include "schema/code_tables.hpp"

#include "schema/creditors.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

/// Each row gives the values of the table's first columns, in their order.
void fill(const seed::Shop& shop, const db::Table& table, const std::vector<std::vector<Value>>& rows) {
    const std::vector<const db::Column*> columns = table.columns();
    for (const std::vector<Value>& row : rows) {
        std::vector<db::Assignment> values;
        // A row may stop early, as ELABOR's do after the code, and the remaining columns are then
        // not assigned. It must not hold more values than the table has columns, as the index is
        // not checked.
        for (std::size_t index = 0; index < row.size(); ++index)
            values.emplace_back(columns[index], row[index]);
        shop.put(table, values);
    }
}

} // namespace

void addCodeTables(const seed::Shop& shop) {
    // A product or a subfamily that names nothing holds code 0, which these tables must therefore have.
    fill(shop, GRUPOS, {{0, "SIN GRUPO"}, {1, "CANASTA BÁSICA"}, {2, "MARCA PROPIA"}, {3, "DE TEMPORADA"}});
    fill(shop, ORIGEN, {{0, "", "SIN ORIGEN"}, {1, "UY", "URUGUAY"}, {2, "AR", "ARGENTINA"}, {3, "BR", "BRASIL"}});
    fill(shop, TALLES, {{0, "", "SIN TALLE"}, {1, "S", "CHICO"}, {2, "M", "MEDIANO"}, {3, "L", "GRANDE"}});
    fill(shop, EMPAQU, {{0, "SUELTO"}, {1, "CAJA"}, {2, "FUNDA"}, {3, "BOLSA"}});
    // Measures 1 and 2 come from addCatalogue.
    fill(shop, MEDIDA, {{0, "SIN MEDIDA"}, {3, "LITRO"}});
    fill(shop, SECCIO, {{0, "SIN SECCIÓN"}, {1, "PANADERÍA"}, {2, "ROTISERÍA"}, {3, "FIAMBRERÍA"}});
    fill(shop, ELABOR, {{0}, {1}, {2}});

    fill(shop, VARIAN, {{1, "CLA", "Clásico"}, {2, "LIG", "Ligero"}, {3, "SAZ", "Sin azúcar"}});
    fill(shop, COLOR,
         {{1, "BLAN", "BLANCO", 255, 255, 255},
          {2, "NEGR", "NEGRO"},
          {3, "ROJO", "ROJO", 200, 30, 30},
          {4, "CELE", "CELESTE", 117, 219, 170}});
    // The catalogue adds map 2, a scale by size that its shirts use.
    fill(shop, MAPA,
         {{1, "PESO ÚNICO", db::toValue(MapKind::Simple)}, {3, "HILO Y BOTONES", db::toValue(MapKind::Custom)}});
    // The rows of this table and the next two all begin with 3, the custom map above.
    fill(shop, MAPTAL, {{3, 1, 2, 100}, {3, 2, 2, 100}, {3, 3, 0, 120}});
    fill(shop, MAPVAR, {{3, 1, 1, 100}, {3, 3, 1, 95}});
    fill(shop, MAPCOL, {{3, 1, 1}, {3, 3, 2}, {3, 4, 1}});
    fill(shop, CARPTI, {{"REPA", "VEHÍCULOS DE REPARTO"}, {"OBRA", "OBRAS EN LOCALES"}});
    fill(shop, MARCAS, {{"PAMPERO", "Motos Pampero"}, {"TERO", "Utilitarios Tero"}});
    fill(shop, COMODE, {{"P125", "PAMPERO 125", "PAMPERO"}, {"TCARGO", "TERO CARGO", "TERO"}});
    // Models repeated from COMODE, whose last value in turn repeats a code from MARCAS.
    fill(shop, ANIOS, {{"P125", 2022}, {"P125", 2024}, {"TCARGO", 2021}});

    fill(shop, CUESTT, {{1, "AL DÍA"}, {2, "EN REVISIÓN"}, {3, "SUSPENDIDA"}});
}

} // namespace demo
