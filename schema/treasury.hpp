/*
 * Declares six tables as types whose columns are each bound to their table through `this`, and
 * then one constant object of each type. Queries name columns through those objects. Each table
 * keeps a two-digit integer outside its key.
 */
#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// Cash-book entries.
struct CashBook : db::Table {
    constexpr CashBook() : Table("CAJA") {}
    db::Integer Nro_asient{this, "Nro_asient", 9, db::Key};
    db::Integer CajaNro{this, "CajaNro", 9, db::Key};
    db::Integer CajaMone{this, "CajaMone", 2}; ///< currency
};

/// The staff's posts.
struct Posts : db::Table {
    constexpr Posts() : Table("CARGOS") {}
    db::Integer Cod_cargo{this, "Cod_cargo", 9, db::Key};
    db::Integer CCMoneda{this, "CCMoneda", 2}; ///< currency
};

/// Bank documents.
struct BankDocuments : db::Table {
    constexpr BankDocuments() : Table("DOBANC") {}
    db::Text DoBaTip{this, "DoBaTip", 4, db::Key};
    db::Text DoBaNro{this, "DoBaNro", 12, db::Key};
    // Part of the key, so the same type and number can occur again under another `Bco_cod`.
    db::Integer Bco_cod{this, "Bco_cod", 4, db::Key};
    db::Integer DoBaMoneda{this, "DoBaMoneda", 2}; ///< currency
};

/// Payments made by the company.
struct CreditorPayments : db::Table {
    constexpr CreditorPayments() : Table("PAGOS") {}
    db::Text PagoTip{this, "PagoTip", 4, db::Key};
    // Unique only together with `PagoTip`: two types can each have a payment 15.
    db::Integer PagoNro{this, "PagoNro", 9, db::Key};
    db::Integer PagoMoneda{this, "PagoMoneda", 2}; ///< currency
};

/// Revaluations.
struct Revaluations : db::Table {
    constexpr Revaluations() : Table("REVAPE") {}
    db::Date VPFecha{this, "VPFecha", db::Key};
    // Tells apart several rows of one date.
    db::Integer VPNro{this, "VPNro", 9, db::Key};
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
};

/// Dated values of articles.
struct ArticleValues : db::Table {
    constexpr ArticleValues() : Table("VARE") {}
    db::Text ArtiCod{this, "ArtiCod", 15, db::Key};
    // An article has one row per date, so `Cod_moneda` can differ from one date to the next.
    db::Date VaReFe{this, "VaReFe", db::Key};
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
};

} // namespace schema

// Being inline, each object has a single address in the whole program, which comparisons of
// columns by address rely on.
inline constexpr schema::CashBook CAJA;
inline constexpr schema::Posts CARGOS;
inline constexpr schema::BankDocuments DOBANC;
inline constexpr schema::CreditorPayments PAGOS;
inline constexpr schema::Revaluations REVAPE;
inline constexpr schema::ArticleValues VARE;
