/*
 * Describes the tables of places, where countries, departments and localities are separate lists
 * with numeric keys, and a customer's row holds a code for each.
 */
#pragma once
#include "ground/db/table.hpp"

namespace schema {

struct Countries : db::Table {
    constexpr Countries() : Table("PAISES") {}
    db::Integer Cod_pais{this, "Cod_pais", 3, db::Key};
    db::Text Des_pais{this, "Des_pais", 30};
    db::Integer PaiMTSS{this, "PaiMTSS", 5};    ///< the labour ministry's code
    db::Text PaisSufijo{this, "PaisSufijo", 2}; ///< ISO 3166 code, as fiscal documents give it
};

struct Departments : db::Table {
    constexpr Departments() : Table("DEPART") {}
    db::Integer Cod_dep{this, "Cod_dep", 3, db::Key};
    db::Text Des_dep{this, "Des_dep", 30};
    db::Integer DepMTSS{this, "DepMTSS", 4}; ///< the labour ministry's code
};

// No column names the department, so a locality's row can't tell it; `DEUDOR` keeps `Cod_dep`
// beside `Cod_loc`.
struct Localities : db::Table {
    constexpr Localities() : Table("LOCALI") {}
    db::Integer Cod_loc{this, "Cod_loc", 3, db::Key};
    db::Text Des_loc{this, "Des_loc", 30};
    db::Integer LocMTSS{this, "LocMTSS", 4}; ///< the labour ministry's code
};

struct Zones : db::Table {
    constexpr Zones() : Table("ZONAS") {}
    // Text, unlike the other keys here, so "01" and "1" are different codes.
    db::Text ZonaCod{this, "ZonaCod", 4, db::Key};
    db::Text ZonaDesc{this, "ZonaDesc", 20};
};

} // namespace schema

// Inline gives all source files that include this header the same object.
inline constexpr schema::Countries PAISES;
inline constexpr schema::Departments DEPART;
inline constexpr schema::Localities LOCALI;
inline constexpr schema::Zones ZONAS;
