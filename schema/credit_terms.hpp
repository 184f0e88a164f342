#pragma once
#include "ground/db/table.hpp"

/// How the days of an instalment become its due date.
enum class TermType : char {
    None = ' ',
    FromInvoiceDate = 'F',
    MonthEnd = 'C',
    FixedDay = 'X',
    ByClosing = 'T', ///< by the customer's closing calendar
};

namespace schema {

/// Due-date profiles: the ways in which an amount can fall due.
struct DueDateProfiles : db::Table {
    constexpr DueDateProfiles() : Table("PERFIL") {}
    db::Integer PlazCod{this, "PlazCod", 3, db::Key};
    db::Coded<TermType> PlazTip{this, "PlazTip"};
    db::Text PlazDesc{this, "PlazDesc", 30};
    db::Integer MPagCuot{this, "MPagCuot", 3}; ///< number of instalments
    db::Flag PlazDesFvs{this, "PlazDesFvs"};   ///< cancels the general promotions
    db::Text PlazObs{this, "PlazObs", 60};
    db::Number PlazBoniPc{this, "PlazBoniPc", 5, 2}; ///< bonus percentage
    db::Number PlazMoraPc{this, "PlazMoraPc", 5, 2}; ///< late-payment interest in pesos
    db::Number PlazMoraDo{this, "PlazMoraDo", 5, 2}; ///< and in dollars
    db::Integer PlazGracia{this, "PlazGracia", 3};
    db::Integer MPagCod{this, "MPagCod", 3}; ///< payment mode
};

/// The instalments of a profile.
struct ProfileInstalments : db::Table {
    constexpr ProfileInstalments() : Table("PLAZOS") {}
    db::Integer PlazCod{this, "PlazCod", 3, db::Key};
    db::Integer PlazDias{this, "PlazDias", 4, db::Key}; ///< days from the document's date
    db::Number PlazPorcen{this, "PlazPorcen", 5, 2};    ///< percentage of the amount
};

/// Commercial policies: on which terms their customers may buy. Policy 999 is the default one.
struct Policies : db::Table {
    constexpr Policies() : Table("POLITI") {}
    db::Integer PoliCod{this, "PoliCod", 3, db::Key};
    db::Text PoliDes{this, "PoliDes", 40};
    db::Integer PoliStatus{this, "PoliStatus", 2}; ///< 99 forbids buying for cash
};

/// The currencies and subfamilies for which a policy has terms.
struct PolicyScopes : db::Table {
    constexpr PolicyScopes() : Table("POLMSF") {}
    db::Integer PoliCod{this, "PoliCod", 3, db::Key};
    db::Integer PoliMoneda{this, "PoliMoneda", 2, db::Key};
    db::Integer Cod_famili{this, "Cod_famili", 3, db::Key};
    db::Integer SFamCod{this, "SFamCod", 3, db::Key};
};

/// The profiles that a policy allows within a scope.
struct PolicyTerms : db::Table {
    constexpr PolicyTerms() : Table("POLITE") {}
    db::Integer PoliCod{this, "PoliCod", 3, db::Key};
    db::Integer PoliMoneda{this, "PoliMoneda", 2, db::Key};
    db::Integer Cod_famili{this, "Cod_famili", 3, db::Key};
    db::Integer SFamCod{this, "SFamCod", 3, db::Key};
    db::Integer PlazCod{this, "PlazCod", 3, db::Key};
    db::Text PlazSug{this, "PlazSug", 1};        ///< "S" marks a suggested profile
    db::Number PlazRecF{this, "PlazRecF", 6, 3}; ///< surcharge percentage
    db::Number PlazDesF{this, "PlazDesF", 6, 3}; ///< discount percentage
    db::Number SFamVPct{this, "SFamVPct", 4, 2}; ///< commission on sales
    db::Number SFamCPct{this, "SFamCPct", 4, 2}; ///< commission on collections
    db::Index byProfile{this, PlazCod};
};

} // namespace schema

inline constexpr schema::DueDateProfiles PERFIL;
inline constexpr schema::ProfileInstalments PLAZOS;
inline constexpr schema::Policies POLITI;
inline constexpr schema::PolicyScopes POLMSF;
inline constexpr schema::PolicyTerms POLITE;
