#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// Creditors and suppliers.
struct Creditors : db::Table {
    constexpr Creditors() : Table("ACREED") {}
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Date Acr_fecha_{this, "Acr_fecha_"};         ///< the day it was entered
    db::Integer ProvLst1{this, "ProvLst1", 6};       ///< purchase price list in national currency
    db::Integer ProvLst2{this, "ProvLst2", 6};       ///< purchase price list in dollars
    db::Flag ProvApLst{this, "ProvApLst"};           ///< has purchase price lists
    db::Number ProvTrRent{this, "ProvTrRent", 6, 2}; ///< percentage of its income that is taxed
    db::Integer PrTrIVA{this, "PrTrIVA", 1};         ///< 1 when it shows VAT apart
    db::Number ProvRetTOT{this, "ProvRetTOT", 6, 2}; ///< code of the income tax withheld
    db::Text Nom_acreed{this, "Nom_acreed", 30};
    db::Text Ruc_acreed{this, "Ruc_acreed", 14}; ///< tax number
    db::Text Dir_acreed{this, "Dir_acreed", 40};
    db::Text AcreRzSoc{this, "AcreRzSoc", 50};        ///< business name
    db::Text Acr_cod_po{this, "Acr_cod_po", 12};      ///< postal code
    db::Text Tel_fax_ac{this, "Tel_fax_ac", 30};      ///< telephone
    db::Number Acr_tope_c{this, "Acr_tope_c", 12, 2}; ///< credit limit
    db::Number Acr_bonifi{this, "Acr_bonifi", 6, 2};
    db::Text ProFax{this, "ProFax", 15};
    db::Text ProeMail{this, "ProeMail", 50};
    db::Integer ProvStat{this, "ProvStat", 1}; ///< 0 active, 1 inactive
    db::Text ProvRef1{this, "ProvRef1", 80};
    db::Text ProvRef2{this, "ProvRef2", 80};
    db::Number ProvRetRg{this, "ProvRetRg", 6, 2};    ///< retention rate on the net amount
    db::Number ProvTopeRg{this, "ProvTopeRg", 12, 2}; ///< cap of the net amount withheld
    db::Integer ProvTRMon{this, "ProvTRMon", 2};      ///< currency of that cap
    db::Number ProvRetIVA{this, "ProvRetIVA", 6, 2};  ///< retention rate on VAT
    db::Date ProvFAElec{this, "ProvFAElec"};          ///< electronic registration
    db::Integer Cod_pais{this, "Cod_pais", 3};
    db::Integer Cod_dep{this, "Cod_dep", 3};
    db::Integer Cod_loc{this, "Cod_loc", 3};
    db::Text ZonaCod{this, "ZonaCod", 4};
    db::Integer Cod_ramo{this, "Cod_ramo", 3}; ///< line of business
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2};
    db::Integer PlazCod{this, "PlazCod", 3};       ///< due-date profile
    db::Integer PoliCod{this, "PoliCod", 3};       ///< commercial policy
    db::Integer Acr_ult_li{this, "Acr_ult_li", 2}; ///< its last line in ACRLIN
};

/// A creditor's note lines.
struct CreditorNotes : db::Table {
    constexpr CreditorNotes() : Table("ACRLIN") {}
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Integer Acr_linea{this, "Acr_linea", 2, db::Key};
    db::Text Acr_texto{this, "Acr_texto", 70};
};

/// The dated history of a creditor's account status.
struct CreditorStatusHistory : db::Table {
    constexpr CreditorStatusHistory() : Table("ACRSTT") {}
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Timestamp ProvFeStat{this, "ProvFeStat", db::Key};
    db::Integer CueSCod{this, "CueSCod", 3};
};

/// The account statuses that such a history names.
struct AccountStatuses : db::Table {
    constexpr AccountStatuses() : Table("CUESTT") {}
    db::Integer CueSCod{this, "CueSCod", 3, db::Key};
    db::Text CueSDet{this, "CueSDet", 25};
};

/// The creditors that provide each agency type.
struct AgencyProviders : db::Table {
    constexpr AgencyProviders() : Table("GETPR") {}
    db::Text GeVPTipo{this, "GeVPTipo", 4, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
};

/// Product samples received from creditors.
struct Samples : db::Table {
    constexpr Samples() : Table("MUESTRA") {}
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::BigInteger muesprod{this, "muesprod", 15, db::Key};
    db::Date muesfech{this, "muesfech", db::Key};
    db::Integer muesoper{this, "muesoper", 4, db::Key};
};

/// Spare parts, each supplied by a creditor.
struct SpareParts : db::Table {
    constexpr SpareParts() : Table("PIEZAS") {}
    db::Text PiezCod{this, "PiezCod", 15, db::Key};
    db::Integer PiezAcr{this, "PiezAcr", 6}; ///< creditor
};

/// Purchase documents.
struct Purchases : db::Table {
    constexpr Purchases() : Table("CDOCUM") {}
    db::Text CDocuTip{this, "CDocuTip", 7, db::Key};
    db::Integer CDocuNro{this, "CDocuNro", 9, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Integer CDocuMoned{this, "CDocuMoned", 2}; ///< currency
    db::Integer CDocuCodIv{this, "CDocuCodIv", 2}; ///< VAT code
    db::Text CDocuAfcTi{this, "CDocuAfcTi", 7};    ///< type of the document that it affects
    db::Integer CDocuAfcNr{this, "CDocuAfcNr", 9}; ///< its number
    db::Date CDocuAfcFc{this, "CDocuAfcFc"};       ///< its date
    db::Index byCreditor{this, Nro_acreed};
};

/// The lines of a purchase document.
struct PurchaseLines : db::Table {
    constexpr PurchaseLines() : Table("CDOCUL") {}
    db::Text CDocuTip{this, "CDocuTip", 7, db::Key};
    db::Integer CDocuNro{this, "CDocuNro", 9, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Integer CDocuNroLi{this, "CDocuNroLi", 4, db::Key};
    db::Integer CDocuIvaLi{this, "CDocuIvaLi", 2}; ///< VAT code
};

/// The due dates of a purchase document.
struct PurchaseDueDates : db::Table {
    constexpr PurchaseDueDates() : Table("CVENCI") {}
    db::Text CDocuTip{this, "CDocuTip", 7, db::Key};
    db::Integer CDocuNro{this, "CDocuNro", 9, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
    db::Date CDocuFchVt{this, "CDocuFchVt", db::Key};
    db::Text CDocuAsoTi{this, "CDocuAsoTi", 7, db::Key};    ///< type of the associated document
    db::Integer CDocuAsoNr{this, "CDocuAsoNr", 9, db::Key}; ///< its number
    db::Text CVencTipo{this, "CVencTipo", 3, db::Key};
    db::Integer CVencPlazC{this, "CVencPlazC", 3}; ///< due-date profile
};

} // namespace schema

inline constexpr schema::Creditors ACREED;
inline constexpr schema::CreditorNotes ACRLIN;
inline constexpr schema::CreditorStatusHistory ACRSTT;
inline constexpr schema::AccountStatuses CUESTT;
inline constexpr schema::AgencyProviders GETPR;
inline constexpr schema::Samples MUESTRA;
inline constexpr schema::SpareParts PIEZAS;
inline constexpr schema::Purchases CDOCUM;
inline constexpr schema::PurchaseLines CDOCUL;
inline constexpr schema::PurchaseDueDates CVENCI;
