#pragma once
#include "ground/db/table.hpp"

/// The codes of OFTIP to which the programs give a meaning of their own.
namespace paper {
inline const QString cash = QStringLiteral("EFEC");
inline const QString collectionOrder = QStringLiteral("COBR");
inline const QString cheque = QStringLiteral("CHEQ");
inline const QString card = QStringLiteral("CARD");
inline const QString refund = QStringLiteral("DEVO");
inline const QString containers = QStringLiteral("ENVA");
} // namespace paper

/// Who documents what is owed under a payment medium.
enum class MediumType : char { None = ' ', OpenAccount = 'A', HouseCredit = 'C', ThirdParty = 'T' };

namespace schema {

/// The kinds of payment instrument ("papeles de pago").
struct PaperTypes : db::Table {
    constexpr PaperTypes() : Table("OFTIP") {}
    db::Text OpFiTipo{this, "OpFiTipo", 7, db::Key};
    db::Text OpFiDesc{this, "OpFiDesc", 15};
};

/// The banks that issue cheques and cards.
struct Banks : db::Table {
    constexpr Banks() : Table("DBBANC") {}
    db::Integer Bco_cod{this, "Bco_cod", 3, db::Key};
    db::Text Bco_des{this, "Bco_des", 25};
};

/// The payment media that due-date profiles belong to.
struct PaymentMedia : db::Table {
    constexpr PaymentMedia() : Table("KMPAG") {}
    db::Integer MPagCod{this, "MPagCod", 3, db::Key};
    db::Text MPagDesc{this, "MPagDesc", 30};
    db::Text MPagDocu{this, "MPagDocu", 7}; ///< its payment paper
    db::Text MPagAbre{this, "MPagAbre", 1}; ///< "Abre Documentos", "S" or "N"
    db::Text MPagVenc{this, "MPagVenc", 1}; ///< "Abre Vencimientos": "N" when the medium opens no due dates
    db::Coded<MediumType> MPagTipo{this, "MPagTipo"};
    db::Text MPagClase{this, "MPagClase", 1}; ///< carried into the due type of posted instalments
};

} // namespace schema

inline constexpr schema::PaperTypes OFTIP;
inline constexpr schema::Banks DBBANC;
inline constexpr schema::PaymentMedia KMPAG;
