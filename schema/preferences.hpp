#pragma once
#include "ground/db/table.hpp"
#include "schema/company.hpp"

// Of the preference tables only the row `ownRow` is ever read.

namespace schema {

struct SalesPreferences : db::Table {
    constexpr SalesPreferences() : Table("PREFVE") {}
    db::Integer PrefCod{this, "PrefCod", 4, db::Key};
    db::Number PrefPctAut{this, "PrefPctAut", 6, 2};   ///< percentage of credit that a supervisor may authorise
    db::Integer PrefEnvFam{this, "PrefEnvFam", 4};     ///< family of the returnable containers
    db::Integer PrefCantMa{this, "PrefCantMa", 4};     ///< lines of a fixed-length form
    db::BigInteger PrefProdDi{this, "PrefProdDi", 15}; ///< product of the rounding line; 0: none
    db::Integer PrefLiPrID{this, "PrefLiPrID", 9};     ///< price list that gets no row for a new product
    db::Text PrefBeHave{this, "PrefBeHave", 1};        ///< "F": prices are forced
    db::Text PrefAsient{this, "PrefAsient", 1};        ///< entry form of the sales journal entries
    db::Flag PrefSepDes{this, "PrefSepDes"};           ///< discounts get journal lines of their own
    db::Flag PrefCstVta{this, "PrefCstVta"};           ///< the cost-of-sales entry is written
};

struct PurchasePreferences : db::Table {
    constexpr PurchasePreferences() : Table("PREFCO") {}
    db::Integer CPrefCod{this, "CPrefCod", 4, db::Key};
    db::Text CPrefAsien{this, "CPrefAsien", 1}; ///< entry form of the purchase journal entries
};

struct StockPreferences : db::Table {
    constexpr StockPreferences() : Table("SPRF") {}
    db::Integer SPrfCod{this, "SPrfCod", 4, db::Key};
    db::Text PrefCriter{this, "PrefCriter", 4}; ///< cost criterion; blank: "POND"
    db::Text SPrfAsient{this, "SPrfAsient", 1}; ///< entry form of the stock-movement journal entries
    db::Text SPrfAbrDsc{this, "SPrfAbrDsc", 1}; ///< "X": stock and cost are recomputed instead of read as stored
};

struct AgencyPreferences : db::Table {
    constexpr AgencyPreferences() : Table("PREFGE") {}
    db::Integer GPrfCod{this, "GPrfCod", 9, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 9}; ///< ACREED
};

/// The copies that the template printer makes of a document, one a row.
struct PrintedCopies : db::Table {
    constexpr PrintedCopies() : Table("VIAS") {}
    db::Integer viacod{this, "viacod", 2, db::Key}; ///< order of printing
    db::Text viadesc{this, "viadesc", 20};
};

/// The fields that a print template may name.
struct TemplateFields : db::Table {
    constexpr TemplateFields() : Table("KAVDEF") {}
    db::Integer codigo{this, "codigo", 3, db::Key};
    db::Text referencia{this, "referencia", 35};  ///< description
    db::Text code_block{this, "code_block", 200}; ///< the expression that gives the text to print
    db::Integer largo{this, "largo", 2};          ///< printed width
    db::Text may_hide{this, "may_hide", 1};       ///< "T": printed as blanks on documents that hide amounts
};

} // namespace schema

inline constexpr schema::SalesPreferences PREFVE;
inline constexpr schema::PurchasePreferences PREFCO;
inline constexpr schema::StockPreferences SPRF;
inline constexpr schema::AgencyPreferences PREFGE;
inline constexpr schema::PrintedCopies VIAS;
inline constexpr schema::TemplateFields KAVDEF;
