#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// Due dates and what was paid of them. An instalment names its own document as the associated one and holds
/// DocuMonto; an application sits under the document paid, names the paying document and holds DocuPagado.
struct DueDates : db::Table {
    constexpr DueDates() : Table("VENCIM") {}
    db::Text DocuTip{this, "DocuTip", 7, db::Key};
    db::Integer DocuNro{this, "DocuNro", 7, db::Key};
    db::Date DocuFchVto{this, "DocuFchVto", db::Key}; ///< due date
    db::Text DocuAsoTip{this, "DocuAsoTip", 7, db::Key};
    db::Integer DocuAsoNro{this, "DocuAsoNro", 7, db::Key};
    db::Text VencTipo{this, "VencTipo", 3, db::Key}; ///< due type: subfamily priority, a blank, payment class
    db::Number DocuMonto{this, "DocuMonto", 12, 2};
    db::Number DocuPagado{this, "DocuPagado", 12, 2}; ///< negative in a refund's own row, which so owes it
    db::Integer VencPlazCo{this, "VencPlazCo", 3};    ///< due-date profile
    db::Number VencOrden{this, "VencOrden", 12, 2};   ///< what the associated collection order collects
    db::Number VencDocum{this, "VencDocum", 12, 2};
    db::Number VencEfect{this, "VencEfect", 12, 2};
    db::Index byAssociated{this, DocuAsoTip, DocuAsoNro};
    db::Index byProfile{this, VencPlazCo};
};

/// A customer's history, one line of text for each event.
struct CustomerHistory : db::Table {
    constexpr CustomerHistory() : Table("DEULIN") {}
    db::Integer Nro_deudor{this, "Nro_deudor", 6, db::Key};
    db::Integer Deu_linea{this, "Deu_linea", 4, db::Key};
    db::Text Deu_texto{this, "Deu_texto", 70};
    db::Date DeudFecMov{this, "DeudFecMov"};
    db::Text DeudFunc{this, "DeudFunc", 10}; ///< name of the user who wrote it
    db::Integer DeudStat{this, "DeudStat", 1};
};

/// Withholdings, by issue date and credit qualification.
struct Withholdings : db::Table {
    constexpr Withholdings() : Table("RETENC") {}
    db::Date ReteFEmi{this, "ReteFEmi", db::Key};
    db::Integer HabiCod{this, "HabiCod", 3, db::Key};
    db::Number ReteCoti{this, "ReteCoti", 12, 4}; ///< pesos per dollar
};

/// The documents of a withholding.
struct WithheldDocuments : db::Table {
    constexpr WithheldDocuments() : Table("RETDOC") {}
    db::Date ReteFEmi{this, "ReteFEmi", db::Key};
    db::Integer HabiCod{this, "HabiCod", 3, db::Key};
    db::Integer CliNro{this, "CliNro", 6, db::Key};
    db::Text VDocTip{this, "VDocTip", 7, db::Key};
    db::Integer VDocNro{this, "VDocNro", 7, db::Key};
    db::Number RetDMonto{this, "RetDMonto", 12, 2}; ///< amount withheld
    db::Number RetDOrig{this, "RetDOrig", 12, 2};   ///< paid so far, in pesos
    db::Text RetDPrior{this, "RetDPrior", 3};       ///< due type of the last payment
};

/// The instalments of a withheld document.
struct WithheldInstalments : db::Table {
    constexpr WithheldInstalments() : Table("RETVEN") {}
    db::Date ReteFEmi{this, "ReteFEmi", db::Key};
    db::Integer HabiCod{this, "HabiCod", 3, db::Key};
    db::Integer CliNro{this, "CliNro", 6, db::Key};
    db::Text VDocTip{this, "VDocTip", 7, db::Key};
    db::Integer VDocNro{this, "VDocNro", 7, db::Key};
    db::Date VenRFVto{this, "VenRFVto", db::Key};    ///< due date
    db::Text VenrATip{this, "VenrATip", 7, db::Key}; ///< associated document
    db::Integer VenrANro{this, "VenrANro", 7, db::Key};
    db::Text VenRVTip{this, "VenRVTip", 3, db::Key}; ///< due type
    db::Integer VenRMone{this, "VenRMone", 2};       ///< currency
    db::Index byInstalment{this, VDocTip, VDocNro, VenRFVto};
};

/// Closing calendars: when the statements of a group of customers close and fall due.
struct ClosingCalendars : db::Table {
    constexpr ClosingCalendars() : Table("CIERRES") {}
    db::Integer CierCod{this, "CierCod", 3, db::Key};
    db::Integer CierDay{this, "CierDay", 2};   ///< closing day of a month that has no row of its own
    db::Integer CierMVen{this, "CierMVen", 3}; ///< months from the statement to its due date
};

/// The closing day of one month of a calendar.
struct ClosingDays : db::Table {
    constexpr ClosingDays() : Table("CIEFCH") {}
    db::Integer CierCod{this, "CierCod", 3, db::Key};
    db::Date CierFch{this, "CierFch", db::Key}; ///< last day of the month
    db::Integer CierFDay{this, "CierFDay", 2};
};

/// The rules of a calendar that say which due dates count in a customer's closing window.
struct WindowRules : db::Table {
    constexpr WindowRules() : Table("CIEPAU") {}
    db::Integer CierCod{this, "CierCod", 3, db::Key};
    db::Integer CiePCod{this, "CiePCod", 3, db::Key};
    db::Integer CiePMone{this, "CiePMone", 2}; ///< currency; 0 is any
    db::Text CiePTipo{this, "CiePTipo", 1};    ///< "@" takes the month after the issue date in place of the dates below
    db::Text CiePVTip{this, "CiePVTip", 3};    ///< due-type pattern; "?" matches any character
    db::Text CiePDMod{this, "CiePDMod", 1};    ///< start: which base date, and how many days from it
    db::Integer CiePDNro{this, "CiePDNro", 4};
    db::Text CiePHMod{this, "CiePHMod", 1}; ///< end, likewise
    db::Integer CiePHNro{this, "CiePHNro", 4};
};

} // namespace schema

inline constexpr schema::DueDates VENCIM;
inline constexpr schema::CustomerHistory DEULIN;
inline constexpr schema::Withholdings RETENC;
inline constexpr schema::WithheldDocuments RETDOC;
inline constexpr schema::WithheldInstalments RETVEN;
inline constexpr schema::ClosingCalendars CIERRES;
inline constexpr schema::ClosingDays CIEFCH;
inline constexpr schema::WindowRules CIEPAU;
