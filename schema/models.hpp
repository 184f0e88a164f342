#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// Vehicle models.
struct Models : db::Table {
    constexpr Models() : Table("COMODE") {}
    db::Text Cod_modelo{this, "Cod_modelo", 15, db::Key};
    db::Text Des_modelo{this, "Des_modelo", 30};
    db::Text MarkCod{this, "MarkCod", 10}; ///< brand
};

/// The years in which a model was made.
struct ModelYears : db::Table {
    constexpr ModelYears() : Table("ANIOS") {}
    db::Text Cod_modelo{this, "Cod_modelo", 15, db::Key};
    db::Integer ModeAnio{this, "ModeAnio", 4, db::Key};
};

/// The models that a product fits, with one year each.
struct ProductModels : db::Table {
    constexpr ProductModels() : Table("PROMOD") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Text Cod_modelo{this, "Cod_modelo", 15, db::Key};
    db::Integer ModeAnio{this, "ModeAnio", 4};
    db::Index byModelYear{this, Cod_modelo, ModeAnio};
};

/// A product's factory codes.
struct FactoryCodes : db::Table {
    constexpr FactoryCodes() : Table("CODFAB") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Text Cod_fabric{this, "Cod_fabric", 20, db::Key};
    db::Text Des_fabric{this, "Des_fabric", 42};
    db::Date Fecha_fabr{this, "Fecha_fabr"}; ///< when the factory code changed
};

/// Customers' vehicles.
struct Vehicles : db::Table {
    constexpr Vehicles() : Table("BIEVEH") {}
    db::Text FichaCod{this, "FichaCod", 14, db::Key};
    db::Text VehPadron{this, "VehPadron", 10, db::Key}; ///< registration number
    db::Text Cod_modelo{this, "Cod_modelo", 15};
    db::Integer ModeAnio{this, "ModeAnio", 4};
    db::Index byModelYear{this, Cod_modelo, ModeAnio};
};

} // namespace schema

inline constexpr schema::Models COMODE;
inline constexpr schema::ModelYears ANIOS;
inline constexpr schema::ProductModels PROMOD;
inline constexpr schema::FactoryCodes CODFAB;
inline constexpr schema::Vehicles BIEVEH;
