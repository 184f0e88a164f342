#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// The dated versions of the process that makes a product. Only those of type "X" are costed.
struct Processes : db::Table {
    constexpr Processes() : Table("PRPROM") {}
    db::BigInteger PrPrProd{this, "PrPrProd", 15, db::Key};
    db::Text PrPrTipo{this, "PrPrTipo", 4, db::Key};
    db::Date PrPrInicio{this, "PrPrInicio", db::Key}; ///< in force from
    db::Integer PrPrMoneda{this, "PrPrMoneda", 2};
};

struct ProcessMaterials : db::Table {
    constexpr ProcessMaterials() : Table("PRMP") {}
    db::BigInteger PrPrProd{this, "PrPrProd", 15, db::Key};
    db::Text PrPrTipo{this, "PrPrTipo", 4, db::Key};
    db::Date PrPrInicio{this, "PrPrInicio", db::Key};
    db::BigInteger PrPrMatP{this, "PrPrMatP", 15, db::Key}; ///< the material, a product
    db::Number PrPrMPRef{this, "PrPrMPRef", 14, 4};         ///< so much of the product ...
    db::Number PrPrMPCant{this, "PrPrMPCant", 14, 4};       ///< ... takes so much of the material
    db::Date PrMPRevisi{this, "PrMPRevisi"};                ///< the version of the material's own process, if fixed
    db::Text PrPrMPCrit{this, "PrPrMPCrit", 4};             ///< cost criterion
    db::Integer PrPrMPList{this, "PrPrMPList", 6};          ///< price list, for the criterion "PREC"
    db::Number PrPrMPDto1{this, "PrPrMPDto1", 5, 2};        ///< discounts, in percent
    db::Number PrPrMPDto2{this, "PrPrMPDto2", 5, 2};
    db::Number PrPrMPReca{this, "PrPrMPReca", 5, 2}; ///< surcharge, in percent
    db::Integer MapaCod{this, "MapaCod", 6};
};

struct ProcessActivities : db::Table {
    constexpr ProcessActivities() : Table("ZHORAS") {}
    db::BigInteger PrPrProd{this, "PrPrProd", 15, db::Key};
    db::Text PrPrTipo{this, "PrPrTipo", 4, db::Key};
    db::Date PrPrInicio{this, "PrPrInicio", db::Key};
    db::Integer ActiCod{this, "ActiCod", 4, db::Key};
    db::Number PrPrHabRef{this, "PrPrHabRef", 14, 4}; ///< so much of the product ...
    db::Number PrPrHabCan{this, "PrPrHabCan", 14, 4}; ///< ... takes the activity so many times
    db::Number PrPrHabPct{this, "PrPrHabPct", 6, 2};  ///< percentage added to the hour value
};

/// A piece of work, with its standard time and the post that performs it.
struct Activities : db::Table {
    constexpr Activities() : Table("ACTIVI") {}
    db::Integer ActiCod{this, "ActiCod", 4, db::Key};
    db::Integer ActiHs{this, "ActiHs", 4};
    db::Integer ActiMin{this, "ActiMin", 4};
    db::Integer ActiSeg{this, "ActiSeg", 4};
    db::Integer Cod_cargo{this, "Cod_cargo", 5};
};

struct Employees : db::Table {
    constexpr Employees() : Table("PERSON") {}
    db::Integer Cod_per{this, "Cod_per", 6, db::Key};
    db::Integer Cod_cargo{this, "Cod_cargo", 5}; ///< post
    db::Integer Cod_horari{this, "Cod_horari", 6};
    db::Date Fecegr_per{this, "Fecegr_per"}; ///< leaving date
    db::Integer PCMoneda{this, "PCMoneda", 2};
    db::Index byPost{this, Cod_cargo};
};

struct WorkSchedules : db::Table {
    constexpr WorkSchedules() : Table("HORARI") {}
    db::Integer Cod_horari{this, "Cod_horari", 6, db::Key};
    db::Number Hxd_horari{this, "Hxd_horari", 5, 2}; ///< hours a day
};

/// The kinds of earning and deduction.
struct PayrollItems : db::Table {
    constexpr PayrollItems() : Table("HABYDE") {}
    db::Integer Cod_hade{this, "Cod_hade", 4, db::Key};
    db::Integer Form_hade{this, "Form_hade", 4}; ///< formula: says what a settled quantity counts
};

struct PayrollSettlements : db::Table {
    constexpr PayrollSettlements() : Table("SUEUNI") {}
    db::Integer Cod_per{this, "Cod_per", 6, db::Key};
    db::Date Fech_liq{this, "Fech_liq", db::Key};
    db::Text Liq_tipo{this, "Liq_tipo", 3, db::Key};
    db::Integer Cod_hade{this, "Cod_hade", 4, db::Key};
    db::Number Liq_total{this, "Liq_total", 14, 2};
    db::Number Liq_cantid{this, "Liq_cantid", 10, 2};
};

} // namespace schema

inline constexpr schema::Processes PRPROM;
inline constexpr schema::ProcessMaterials PRMP;
inline constexpr schema::ProcessActivities ZHORAS;
inline constexpr schema::Activities ACTIVI;
inline constexpr schema::Employees PERSON;
inline constexpr schema::WorkSchedules HORARI;
inline constexpr schema::PayrollItems HABYDE;
inline constexpr schema::PayrollSettlements SUEUNI;
