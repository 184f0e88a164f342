#pragma once
#include "ground/db/table.hpp"

namespace schema {

struct DocumentTypes : db::Table {
    constexpr DocumentTypes() : Table("VDTIPO") {}
    db::Text VDTiTip{this, "VDTiTip", 5, db::Key};
    db::Text VDTiDes{this, "VDTiDes", 20};
    db::Text VDTiGCI{this, "VDTiGCI", 2};          ///< "Preferencia de Via"; only stored and shown
    db::Integer VDocuDGI{this, "VDocuDGI", 3};     ///< the tax authority's CFE type
    db::Integer VDocuContD{this, "VDocuContD", 3}; ///< the CFE type when issued in contingency
};

/// The authorisations of a document type, kept for the record. Numbers are drawn from VTIPSUC.
struct TypeAuthorisations : db::Table {
    constexpr TypeAuthorisations() : Table("CAETIPO") {}
    db::Text VDTiTip{this, "VDTiTip", 5, db::Key};
    db::Date CAETDFch{this, "CAETDFch", db::Key};
    db::Date CAETHFch{this, "CAETHFch"};
    db::Integer CAETInicio{this, "CAETInicio", 7};
    db::Integer CAETFinal{this, "CAETFinal", 7};
    db::Text CAETSerie{this, "CAETSerie", 2};
    db::Integer CAETUltNum{this, "CAETUltNum", 7};
    db::BigInteger CAETNro{this, "CAETNro", 12};
};

/// The numbers that a branch may give to each document type.
struct NumberRanges : db::Table {
    constexpr NumberRanges() : Table("VTIPSUC") {}
    db::Text VDTiTip{this, "VDTiTip", 5, db::Key};
    db::Integer SucuCod{this, "SucuCod", 3, db::Key};
    db::Date CAESDFch{this, "CAESDFch", db::Key}; ///< first day of validity
    db::Date CAESHFch{this, "CAESHFch"};          ///< last day of validity
    db::Text CAESSerie{this, "CAESSerie", 2};
    db::Integer CAESInicio{this, "CAESInicio", 7};
    db::Integer CAESFinal{this, "CAESFinal", 7};
    db::Integer CAESUltNum{this, "CAESUltNum", 7}; ///< last number used
    db::BigInteger CAESNro{this, "CAESNro", 12};   ///< the authorisation (CAE) number; 0 when it has none
};

/// The document types enabled at a branch.
struct BranchDocumentTypes : db::Table {
    constexpr BranchDocumentTypes() : Table("VTSUC") {}
    db::Text VDTiTip{this, "VDTiTip", 5, db::Key};
    db::Integer SucuCod{this, "SucuCod", 3, db::Key};
    db::Text VDTiSerie{this, "VDTiSerie", 2};
    db::Integer VDTiLast{this, "VDTiLast", 7}; ///< only shown; the numbering does not use it
    db::Text VDTiMsg{this, "VDTiMsg", 40};     ///< the branch's message, a ticket's default observation
};

} // namespace schema

inline constexpr schema::DocumentTypes VDTIPO;
inline constexpr schema::TypeAuthorisations CAETIPO;
inline constexpr schema::NumberRanges VTIPSUC;
inline constexpr schema::BranchDocumentTypes VTSUC;
