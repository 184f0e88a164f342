#pragma once
#include "ground/db/table.hpp"

/// The account of a buyer who gives no name.
inline constexpr int generalPublic = 100001;

/// Each user has an account for quick sales, whose number is this plus the user's code.
inline constexpr int quickSaleAccounts = 498000;

/// The `SCliStatus` of an authorised person who may be a patient; its negative marks a patient who may not buy.
inline constexpr int patientStatus = 2;

/// What kind of buyer an account is, and so what `Ruc_deudor` holds.
enum class CustomerCategory {
    None = 0,
    Company = 1,  ///< a RUT
    Person = 2,   ///< an identity-card number without its check digit
    Consumer = 3, ///< no document
    Foreign = 4,  ///< a document of another country
};

namespace schema {

/// Customer accounts. Their rows are made outside the system; the daemon keeps their balances.
struct Customers : db::Table {
    constexpr Customers() : Table("DEUDOR") {}
    db::Integer Nro_deudor{this, "Nro_deudor", 6, db::Key};
    db::Text Nom_deudor{this, "Nom_deudor", 30};
    db::Text DeuRazSoc{this, "DeuRazSoc", 50}; ///< business name
    db::Coded<CustomerCategory> CateTip{this, "CateTip", 2};
    db::Text Ruc_deudor{this, "Ruc_deudor", 20}; ///< RUT or identity card, as `CateTip` says
    db::Text Dir_deudor{this, "Dir_deudor", 40};
    db::Integer Cod_loc{this, "Cod_loc", 3};
    db::Integer Cod_dep{this, "Cod_dep", 3};
    db::Integer Cod_pais{this, "Cod_pais", 3};
    db::Integer Cod_ramo{this, "Cod_ramo", 3}; ///< line of business
    db::Text Tel_fax_de{this, "Tel_fax_de", 30};
    db::BigInteger DeudCobNro{this, "DeudCobNro", 10}; ///< collection number; accounts may share one
    db::Flag DeudAbre{this, "DeudAbre"};               ///< has authorised persons in `SUBCLI`
    /// Blank or "R" buys on credit; "S", "L", "X" and "U" buy for cash only; any other letter is refused.
    db::Text DeudSusp{this, "DeudSusp", 1};
    db::Integer PoliCod{this, "PoliCod", 3};          ///< commercial policy
    db::Integer PlazCod{this, "PlazCod", 6};          ///< due-date profile
    db::Integer Cod_lista{this, "Cod_lista", 6};      ///< price list
    db::Integer HabiCod{this, "HabiCod", 3};          ///< credit qualification
    db::Number Cod_imputa{this, "Cod_imputa", 9, 2};  ///< ledger account
    db::Number DeudAdeuda{this, "DeudAdeuda", 14, 2}; ///< balance owed, in dollars
    db::Number DeudCredMN{this, "DeudCredMN", 14, 2}; ///< global credit, in national currency
    db::Number DeudWindow{this, "DeudWindow", 14, 2}; ///< credit left in the closing window; may be negative
    db::Number DeudWindMN{this, "DeudWindMN", 14, 2}; ///< ceiling of `DeudWindow`
    db::Timestamp DeudTimeSt{this, "DeudTimeSt"};     ///< the balances count the documents up to this time
    db::Number DeudCapInt{this, "DeudCapInt", 14, 2}; ///< integrated capital
    db::Number DeudDocAde{this, "DeudDocAde", 14, 2}; ///< total of deferred instruments
    db::Integer Deu_ult_li{this, "Deu_ult_li", 4};    ///< last line number given out in `DEULIN`
    db::Index byDocument{this, Ruc_deudor};
    db::NameIndex byName{this, Nom_deudor};
    db::Index byCollectionNumber{this, DeudCobNro};
    db::Index byPolicy{this, PoliCod};
    db::Index byProfile{this, PlazCod};
};

/// The persons who may buy on an account.
struct AuthorisedPersons : db::Table {
    constexpr AuthorisedPersons() : Table("SUBCLI") {}
    db::Integer Nro_deudor{this, "Nro_deudor", 6, db::Key};
    db::Integer SCliNro{this, "SCliNro", 4, db::Key};
    db::Text SCliNom{this, "SCliNom", 30};
    db::Integer SCliCed{this, "SCliCed", 8}; ///< identity card
    db::Text SCliTel{this, "SCliTel", 25};
    db::Integer SCliStatus{this, "SCliStatus", 2}; ///< above 0 may buy; 2 and -2 may be a patient
    db::Text SCliSConta{this, "SCliSConta", 1};    ///< "C": buys for cash only
    db::Index byDocument{this, SCliCed};
};

struct CreditQualifications : db::Table {
    constexpr CreditQualifications() : Table("HABILI") {}
    db::Integer HabiCod{this, "HabiCod", 3, db::Key};
    db::Integer CierCod{this, "CierCod", 4};   ///< closing calendar
    db::Integer HabiDay{this, "HabiDay", 2};   ///< the discount holds before this day of the month
    db::Number HabiDto{this, "HabiDto", 5, 2}; ///< discount percent
};

struct LinesOfBusiness : db::Table {
    constexpr LinesOfBusiness() : Table("RAMOS") {}
    db::Integer Cod_ramo{this, "Cod_ramo", 3, db::Key};
    db::Text Des_ramo{this, "Des_ramo", 30};
};

struct Doctors : db::Table {
    constexpr Doctors() : Table("MEDICO") {}
    db::Integer MediCod{this, "MediCod", 6, db::Key};
    db::Text MediNom{this, "MediNom", 50};
    db::Date MediFecBaj{this, "MediFecBaj"}; ///< withdrawal date; empty while active
};

/// A patient's repeat-prescription cards (TRM).
struct PrescriptionCards : db::Table {
    constexpr PrescriptionCards() : Table("CREPMED") {}
    db::Integer RepMedPaci{this, "RepMedPaci", 8, db::Key}; ///< the patient's identity card
    db::Date RepMedFcAu{this, "RepMedFcAu", db::Key};       ///< authorised on
    db::Date RepMedFcVi{this, "RepMedFcVi"};                ///< valid through
    db::Integer RepMedNroC{this, "RepMedNroC", 8};          ///< card number
    db::Integer MediCod{this, "MediCod", 6};
};

struct RestaurantTables : db::Table {
    constexpr RestaurantTables() : Table("MESAS") {}
    db::Integer MesaCod{this, "MesaCod", 6, db::Key};
    db::Text MesaObj{this, "MesaObj", 10}; ///< the code that the cashier types
    db::Text MesaDes{this, "MesaDes", 30};
    db::Text MesaAct{this, "MesaAct", 1}; ///< "N": not in use; blank is in use
    db::Index byTypedCode{this, MesaObj};
};

struct Waiters : db::Table {
    constexpr Waiters() : Table("MOZO") {}
    db::Integer MozoCod{this, "MozoCod", 6, db::Key};
    db::Text MozoNom{this, "MozoNom", 50};
    db::Date MozoFecBaj{this, "MozoFecBaj"}; ///< withdrawal date; empty while active
};

} // namespace schema

inline constexpr schema::Customers DEUDOR;
inline constexpr schema::AuthorisedPersons SUBCLI;
inline constexpr schema::CreditQualifications HABILI;
inline constexpr schema::LinesOfBusiness RAMOS;
inline constexpr schema::Doctors MEDICO;
inline constexpr schema::PrescriptionCards CREPMED;
inline constexpr schema::RestaurantTables MESAS;
inline constexpr schema::Waiters MOZO;
