#pragma once
#include "ground/db/table.hpp"

enum class Side : char { Debit = 'D', Credit = 'H' };

/// What an automatic posting is for: the items of CONAUT that we use.
enum class AutomaticItem {
    ExchangeLoss = 1,
    ExchangeGain = 2,
    IntegratedCapital = 5,
    SubscribedCapital = 6,
    Surcharges = 7,
    Discounts = 8,
    Rounding = 11,
    Consumption = 29,
    CapitalSubscribers = 39,
    FinancialAdjustments = 50,
};

namespace schema {

/// The chart of accounts. A code that is a multiple of 1000 groups the accounts below it.
struct Accounts : db::Table {
    constexpr Accounts() : Table("RUBROS") {}
    db::Integer Cod_rubro{this, "Cod_rubro", 9, db::Key};
    db::Text Tipo_cta_r{this, "Tipo_cta_r", 1}; ///< "S" monetary, "N" not monetary, blank does not apply
    db::Text Nom_rubro{this, "Nom_rubro", 30};
    db::Text Dif_cambio{this, "Dif_cambio", 1}; ///< exchange-difference or fixed-asset adjustment
    db::Flag RubrCarpAb{this, "RubrCarpAb"};    ///< takes an auxiliary cost centre
    db::Flag RubCeCoEs{this, "RubCeCoEs"};      ///< takes a structural cost centre
    db::Integer OrdOAF1{this, "OrdOAF1", 4};    ///< line in the statement of sources and uses of funds
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
    db::Text CarpTip{this, "CarpTip", 4}; ///< default folder type
};

/// The short codes that journal lines carry, each naming one account of the chart.
struct Imputations : db::Table {
    constexpr Imputations() : Table("IMPUTA") {}
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2, db::Key};
    db::Integer Cod_rubro{this, "Cod_rubro", 9};
    db::Text YRubrCod{this, "YRubrCod", 9};
    db::Index byAccount{this, Cod_rubro};
};

struct AccountGroupings : db::Table {
    constexpr AccountGroupings() : Table("AGRRUB") {}
    db::Text AgruCod{this, "AgruCod", 5, db::Key};
    db::Integer Cod_rubro{this, "Cod_rubro", 9, db::Key};
};

struct AccountRestrictions : db::Table {
    constexpr AccountRestrictions() : Table("RESTRI") {}
    db::Integer Cod_rubro{this, "Cod_rubro", 9, db::Key};
    db::Integer RestLin{this, "RestLin", 4, db::Key};
};

/// The subfamilies that a sector posts to accounts of its own.
struct SectorImputations : db::Table {
    constexpr SectorImputations() : Table("SECIMP") {}
    db::Integer Cod_sector{this, "Cod_sector", 3, db::Key};
    db::Integer Cod_famili{this, "Cod_famili", 4, db::Key};
    db::Integer SFamCod{this, "SFamCod", 4, db::Key};
};

/// The account that a customer or other subject has to itself in one currency.
struct AuxiliaryAccounts : db::Table {
    constexpr AuxiliaryAccounts() : Table("AUXRUB") {}
    db::Text AuxRTipo{this, "AuxRTipo", 3, db::Key}; ///< kind of subject; "DXV" customers
    db::Integer AuxRNro{this, "AuxRNro", 8, db::Key};
    db::Integer Cod_moneda{this, "Cod_moneda", 2, db::Key};
    db::Number AuxRImputa{this, "AuxRImputa", 7, 2};
};

/// Accounting parameters. Row 0 is the one in use.
struct LedgerParameters : db::Table {
    constexpr LedgerParameters() : Table("CONPRE") {}
    db::Integer Con_pre{this, "Con_pre", 4, db::Key};
    db::Date DeFecAS{this, "DeFecAS"}; ///< entries dated before it are locked
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
};

struct AutomaticPostings : db::Table {
    constexpr AutomaticPostings() : Table("CONAUT") {}
    db::Integer Con_pre{this, "Con_pre", 4, db::Key};
    db::Coded<AutomaticItem> ConNroPant{this, "ConNroPant", 4, db::Key};
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2};
    db::Integer Cod_sector{this, "Cod_sector", 3};
    db::Integer Cod_seccio{this, "Cod_seccio", 3};
};

/// A folder groups documents and journal lines: a work order, a contract, an import.
struct Folders : db::Table {
    constexpr Folders() : Table("FOLDER") {}
    db::Text CarpTipo{this, "CarpTipo", 4, db::Key};
    db::Integer CarpNro{this, "CarpNro", 9, db::Key};
    db::Text AsoCarpTip{this, "AsoCarpTip", 4}; ///< the associated folder
    db::Integer AsoCarpNro{this, "AsoCarpNro", 9};
    db::Integer CarpCli{this, "CarpCli", 6};       ///< customer
    db::Integer CarpDepo{this, "CarpDepo", 4};     ///< of a "CO" folder: the subject of its auxiliary account
    db::Integer CarpPlaCPr{this, "CarpPlaCPr", 3}; ///< two due-date profiles
    db::Integer CarpPlaCAc{this, "CarpPlaCAc", 3};
    db::Text Cod_modelo{this, "Cod_modelo", 15};
    db::Integer ModeAnio{this, "ModeAnio", 4};
    db::Index byModel{this, Cod_modelo, ModeAnio};
};

/// Row 0 holds the last entry number drawn.
struct EntryCounters : db::Table {
    constexpr EntryCounters() : Table("NUMAST") {}
    db::Integer Num_asto{this, "Num_asto", 4, db::Key};
    db::Integer Ult_asto{this, "Ult_asto", 6};
};

/// One entry gathers the postings of a day, journal, branch and user.
struct JournalEntries : db::Table {
    constexpr JournalEntries() : Table("CABAST") {}
    db::Integer Nro_asient{this, "Nro_asient", 6, db::Key};
    db::Date Fecha_asie{this, "Fecha_asie"};
    db::Integer Tipo_diari{this, "Tipo_diari",
                           1};             ///< journal: 1 general, 2 cash, 3 sales, 4 purchases, 5 cost of sales
    db::Integer UltPie{this, "UltPie", 1}; ///< last footer line
    db::Integer UsuaCod{this, "UsuaCod", 3};
    db::Integer CSucuCod{this, "CSucuCod", 3};
    db::Text Asto_actua{this, "Asto_actua", 1}; ///< status letter
    db::Integer NroAsAn{this, "NroAsAn", 6};
    db::Integer AnNroAs{this, "AnNroAs", 6};
    db::Integer CajaUlti{this, "CajaUlti", 6};
    db::Number Tmn_debe{this, "Tmn_debe", 14, 2}; ///< totals in national currency
    db::Number Tmn_haber{this, "Tmn_haber", 14, 2};
    db::Number Tda_debe{this, "Tda_debe", 12, 2}; ///< totals in dollars
    db::Number Tda_haber{this, "Tda_haber", 12, 2};
    db::Integer Cult_numer{this, "Cult_numer", 5}; ///< last line number used
    db::Index byDay{this, Tipo_diari, Fecha_asie};
};

struct JournalLines : db::Table {
    constexpr JournalLines() : Table("LINAST") {}
    db::Integer Nro_asient{this, "Nro_asient", 6, db::Key};
    db::Integer Nro_renglo{this, "Nro_renglo", 5, db::Key};
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2};
    db::Coded<Side> Debe_haber{this, "Debe_haber"};
    db::Number Imp_mn{this, "Imp_mn", 14, 2};         ///< national currency
    db::Number Imp_me{this, "Imp_me", 12, 2};         ///< the account's currency; 0 when that is the national one
    db::Number Dol_ajusta{this, "Dol_ajusta", 12, 2}; ///< dollars
    db::Date Fec_cotiza{this, "Fec_cotiza"};
    db::Text Line_conce{this, "Line_conce", 30}; ///< concept
    db::Text Asto_compr{this, "Asto_compr", 22}; ///< document reference
    db::Integer RengSucu{this, "RengSucu", 3};
    db::Integer SinCotAuto{this, "SinCotAuto", 1};
    db::Integer CarpNro{this, "CarpNro", 9};
    db::Text CarpTipo{this, "CarpTipo", 4};
    db::Integer Cod_sector{this, "Cod_sector", 3};
    db::Integer Cod_seccio{this, "Cod_seccio", 3};
    db::Date FechaAsien{this, "FechaAsien"};
    db::Integer LNroAsAn{this, "LNroAsAn", 6};
    db::Number Imp_mh{this, "Imp_mh", 14, 2};
    db::Index byAccount{this, Nro_asient, Debe_haber, Cod_imputa, CarpNro, Nro_renglo};
};

struct JournalFooters : db::Table {
    constexpr JournalFooters() : Table("PIEAST") {}
    db::Integer Nro_asient{this, "Nro_asient", 6, db::Key};
    db::Integer Pie_asient{this, "Pie_asient", 1, db::Key};
    db::Text Pie_concep{this, "Pie_concep", 50};
    db::Integer PNroAsAn{this, "PNroAsAn", 6};
};

/// Debits (D) and credits (C) in national currency (Mn), the account's own (Me) and dollars (Da).
struct MonthlyTotals : db::Table {
    constexpr MonthlyTotals() : Table("COSAME") {}
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2, db::Key};
    db::Date RubFecha{this, "RubFecha", db::Key}; ///< last day of the month
    db::Integer SucuCod{this, "SucuCod", 3, db::Key};
    db::Number RubMnD{this, "RubMnD", 14, 2};
    db::Number RubMeD{this, "RubMeD", 12, 2};
    db::Number RubDaD{this, "RubDaD", 12, 2};
    db::Number RubMnC{this, "RubMnC", 14, 2};
    db::Number RubMeC{this, "RubMeC", 12, 2};
    db::Number RubDaC{this, "RubDaC", 12, 2};
    db::Number RubIPMD{this, "RubIPMD", 14, 2};
    db::Number RubIPMC{this, "RubIPMC", 14, 2};
    db::Number RubMhD{this, "RubMhD", 14, 2};
    db::Number RubMhC{this, "RubMhC", 14, 2};
    db::Number RubIPMH{this, "RubIPMH", 14, 2};
};

} // namespace schema

inline constexpr schema::Accounts RUBROS;
inline constexpr schema::Imputations IMPUTA;
inline constexpr schema::AccountGroupings AGRRUB;
inline constexpr schema::AccountRestrictions RESTRI;
inline constexpr schema::SectorImputations SECIMP;
inline constexpr schema::AuxiliaryAccounts AUXRUB;
inline constexpr schema::LedgerParameters CONPRE;
inline constexpr schema::AutomaticPostings CONAUT;
inline constexpr schema::Folders FOLDER;
inline constexpr schema::EntryCounters NUMAST;
inline constexpr schema::JournalEntries CABAST;
inline constexpr schema::JournalLines LINAST;
inline constexpr schema::JournalFooters PIEAST;
inline constexpr schema::MonthlyTotals COSAME;
