#pragma once
#include "ground/db/table.hpp"

enum class PriceListKind : char {
    Sale = ' ',
    Purchase = 'C', ///< a supplier's list
};

namespace schema {

struct PriceLists : db::Table {
    constexpr PriceLists() : Table("LISTA") {}
    db::Integer Cod_lista{this, "Cod_lista", 6, db::Key};
    db::Text Des_lista{this, "Des_lista", 10};
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
    db::Coded<PriceListKind> ListaTipo{this, "ListaTipo"};
    db::Integer CodListAso{this, "CodListAso", 6}; ///< the list that prices what this one does not; 0 none
    db::Text DesListAso{this, "DesListAso", 10};
};

/// A product in a price list. Prices are net of VAT, in the list's currency, for `Upre_venta` units.
struct ListedProducts : db::Table {
    constexpr ListedProducts() : Table("PRODPR") {}
    db::Integer Cod_lista{this, "Cod_lista", 6, db::Key};
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Integer Upre_imesi{this, "Upre_imesi", 7}; ///< units to which the IMESI code refers
    db::Flag PromAble{this, "PromAble"};           ///< takes promotional prices in this list
    db::Integer CodCaPro{this, "CodCaPro", 3};
    db::Number Upre_venta{this, "Upre_venta", 12, 4}; ///< units that a price covers; not above 0 means no price
    db::Number Precio_vig{this, "Precio_vig", 14, netPriceDecimals}; ///< the price in force, copied from `FECHAP`
    db::Date VigFecha{this, "VigFecha"}; ///< day of the next dated price; empty when none is due
    db::Integer VigPromo{this, "VigPromo", 6};
    db::Integer Cod_imesi{this, "Cod_imesi", 3};
    db::Number Lista_impu{this, "Lista_impu", 7, 2}; ///< imputation of its sales
    db::Integer Pcod_iva{this, "Pcod_iva", 3};       ///< VAT code of its sales
    db::Integer PrecioMapa{this, "PrecioMapa", 6};
    db::Index byProduct{this, Cod_prod, Cod_lista};
    db::Index byNextChange{this, VigFecha};
};

/// The price of a product in a list from a day on.
struct DatedPrices : db::Table {
    constexpr DatedPrices() : Table("FECHAP") {}
    db::Integer Cod_lista{this, "Cod_lista", 6, db::Key};
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Date Fecha_prec{this, "Fecha_prec", db::Key};
    db::Number Precio_lis{this, "Precio_lis", 14, netPriceDecimals};
    db::Index byDate{this, Fecha_prec};
};

} // namespace schema

inline constexpr schema::PriceLists LISTA;
inline constexpr schema::ListedProducts PRODPR;
inline constexpr schema::DatedPrices FECHAP;
