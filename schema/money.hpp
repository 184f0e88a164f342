#pragma once
#include "ground/db/table.hpp"

/// The currencies whose code has a fixed meaning.
inline constexpr int nationalCurrency = 1;
inline constexpr int dollarCurrency = 2;
inline constexpr int indexedUnit = 97;

/// Which figure of its COTIZA row a currency is quoted by.
enum class QuoteMode : char { Rate = 'C', Arbitrage = 'A', Index = 'I' };

namespace schema {

struct Currencies : db::Table {
    constexpr Currencies() : Table("MONEDA") {}
    db::Integer Cod_moneda{this, "Cod_moneda", 2, db::Key};
    db::Text Nom_moneda{this, "Nom_moneda", 15};
    db::Text Simbolo_mo{this, "Simbolo_mo", 5};
    db::Text MonEquDGI{this, "MonEquDGI", 3};        ///< the tax authority's code: "UYU", "USD"
    db::Number Redondeo_m{this, "Redondeo_m", 6, 3}; ///< rounding unit of amounts; 0 rounds to cents
    db::Number ListaPreRe{this, "ListaPreRe", 6, 3}; ///< rounding unit of price lists
    db::Number Diferencia{this, "Diferencia", 6, 3};
    db::Coded<QuoteMode> MoneCotiza{this, "MoneCotiza"};
    db::Text YMoneCod{this, "YMoneCod", 3};
};

/// The rates of a currency on a day. The three figures mean one thing for the dollar and another for the rest.
struct ExchangeRates : db::Table {
    constexpr ExchangeRates() : Table("COTIZA") {}
    db::Integer Cod_moneda{this, "Cod_moneda", 2, db::Key};
    db::Date Fecha_coti{this, "Fecha_coti", db::Key};
    db::Number Imp_cotiz{this, "Imp_cotiz", 11, 4};   ///< dollar: official rate; others: national currency per unit
    db::Number Arbitraje_{this, "Arbitraje_", 11, 4}; ///< dollar: buying rate; others: units per dollar
    db::Number MoneIndice{this, "MoneIndice", 11, 5}; ///< dollar: selling rate; others: index value
};

/// The coins and banknotes of each currency.
struct Denominations : db::Table {
    constexpr Denominations() : Table("CAMMON") {}
    db::Integer Cod_moneda{this, "Cod_moneda", 2, db::Key};
    db::Number CamValor{this, "CamValor", 12, 2, db::Key}; ///< face value
};

struct VatCodes : db::Table {
    constexpr VatCodes() : Table("IVAS") {}
    db::Integer Cod_iva{this, "Cod_iva", 3, db::Key};
    db::Text Des_res_iv{this, "Des_res_iv", 10}; ///< begins "BASIC", "MINIM" or "EXE" for the three standard rates
};

/// Where the tax of a VAT code is posted.
struct VatItems : db::Table {
    constexpr VatItems() : Table("IVAS2") {}
    db::Integer Cod_iva{this, "Cod_iva", 3, db::Key};
    db::Text ItemIVA{this, "ItemIVA", 2, db::Key}; ///< "IV" (sales), "IC", "CV" or "CC"
    db::Integer IvaEqDGI{this, "IvaEqDGI", 2};     ///< the tax authority's billing indicator; 0: not defined
    db::Text TipoGCI{this, "TipoGCI", 2};
    db::Text CtaGCI{this, "CtaGCI", 6};
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2}; ///< IMPUTA
    db::Index byImputation{this, Cod_imputa};
};

/// The percentages of a VAT code from a date on.
struct VatRates : db::Table {
    constexpr VatRates() : Table("IVAHIS") {}
    db::Integer Cod_iva{this, "Cod_iva", 3, db::Key};
    db::Date IvaFchVig{this, "IvaFchVig", db::Key};
    db::Number IvaPor{this, "IvaPor", 5, 2}; ///< the percentage of prices and sale lines
    db::Number IvaPct1{this, "IvaPct1", 5, 2};
    db::Number IvaPct2{this, "IvaPct2", 5, 2}; ///< the percentage of the sales journal entry
};

/// Codes of the specific internal tax. A product joins a price list with code 0, so that row must exist.
struct SpecificTaxes : db::Table {
    constexpr SpecificTaxes() : Table("IMESI") {}
    db::Integer Cod_imesi{this, "Cod_imesi", 3, db::Key};
    db::Text Des_imesi{this, "Des_imesi", 30};
};

} // namespace schema

inline constexpr schema::Currencies MONEDA;
inline constexpr schema::ExchangeRates COTIZA;
inline constexpr schema::Denominations CAMMON;
inline constexpr schema::VatCodes IVAS;
inline constexpr schema::VatItems IVAS2;
inline constexpr schema::VatRates IVAHIS;
inline constexpr schema::SpecificTaxes IMESI;
