#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// The groups into which products are sorted.
struct ProductGroups : db::Table {
    constexpr ProductGroups() : Table("GRUPOS") {}
    db::Integer ProdGrupCo{this, "ProdGrupCo", 3, db::Key};
    db::Text ProdGrupDe{this, "ProdGrupDe", 30};
};

/// Where products come from.
struct Origins : db::Table {
    constexpr Origins() : Table("ORIGEN") {}
    db::Integer OrigNro{this, "OrigNro", 2, db::Key};
    db::Text OrigCod{this, "OrigCod", 2}; ///< abbreviation
    db::Text OrigDes{this, "OrigDes", 20};
};

/// The sizes that a product can have.
struct Sizes : db::Table {
    constexpr Sizes() : Table("TALLES") {}
    db::Integer TalleNro{this, "TalleNro", 3, db::Key};
    db::Text TalleCod{this, "TalleCod", 3}; ///< abbreviation
    db::Text TalleDes{this, "TalleDes", 20};
};

/// The variants that a product can have.
struct Variants : db::Table {
    constexpr Variants() : Table("VARIAN") {}
    db::Integer VariNro{this, "VariNro", 1, db::Key};
    db::Text VariCod{this, "VariCod", 3}; ///< abbreviation
    db::Text VariDes{this, "VariDes", 20};
};

/// The colours that a product can have.
struct Colours : db::Table {
    constexpr Colours() : Table("COLOR") {}
    db::Integer ColrCod{this, "ColrCod", 4, db::Key};
    db::Text ColrAbrv{this, "ColrAbrv", 4};
    db::Text ColrDes{this, "ColrDes", 30};
    db::Integer ColrRed{this, "ColrRed", 3};
    db::Integer ColrBlue{this, "ColrBlue", 3};
    db::Integer ColrGreen{this, "ColrGreen", 3};
};

/// The types of folders. The CTi columns are set by other programs.
struct FolderTypes : db::Table {
    constexpr FolderTypes() : Table("CARPTI") {}
    db::Text CarpTipo{this, "CarpTipo", 4, db::Key};
    db::Text CarpTipoDe{this, "CarpTipoDe", 30};
    db::BigInteger CTiPrC1{this, "CTiPrC1", 15}; ///< the product whose account takes the capital instalments
    db::Integer CTiCodIVA{this, "CTiCodIVA", 2}; ///< VAT code
    db::BigInteger CTiPrC2{this, "CTiPrC2", 15};
    db::Number CTiPct2{this, "CTiPct2", 7, 2};
    db::BigInteger CTiPrC3{this, "CTiPrC3", 15};
    db::Number CTiPct3{this, "CTiPct3", 7, 2};
    db::Text CTiDef3{this, "CTiDef3", 1};
    db::Number CTiTolImp{this, "CTiTolImp", 14, 2};
    db::Text CTiPriorid{this, "CTiPriorid", 1};
    db::Text CTiNCred{this, "CTiNCred", 1};
    db::Text CTiAjusPre{this, "CTiAjusPre", 1};
    db::Text CTiPagParP{this, "CTiPagParP", 1};
    db::Integer CTiPlazCod{this, "CTiPlazCod", 3};
    db::Number CTimnPago{this, "CTimnPago", 14, 2};
    db::Number CTidoPago{this, "CTidoPago", 14, 2};
};

/// Units of measure.
struct Measures : db::Table {
    constexpr Measures() : Table("MEDIDA") {}
    db::Integer Cod_medida{this, "Cod_medida", 3, db::Key};
    db::Text Des_medida{this, "Des_medida", 10};
};

/// The sections (SECCIO) that serve as elaborations.
struct Elaborations : db::Table {
    constexpr Elaborations() : Table("ELABOR") {}
    db::Integer ElabCod{this, "ElabCod", 3, db::Key};
};

/// Kinds of packing.
struct Packings : db::Table {
    constexpr Packings() : Table("EMPAQU") {}
    db::Integer EmpaCod{this, "EmpaCod", 3, db::Key};
    db::Text EmpaDes{this, "EmpaDes", 30};
};

/// The brands of the models.
struct Brands : db::Table {
    constexpr Brands() : Table("MARCAS") {}
    db::Text MarkCod{this, "MarkCod", 10, db::Key};
    db::Text MarkDes{this, "MarkDes", 20};
};

/// The colours enabled in a product master.
struct MasterColours : db::Table {
    constexpr MasterColours() : Table("MASCOL") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Integer ColrCod{this, "ColrCod", 4, db::Key};
};

/// The origins enabled in a product master.
struct MasterOrigins : db::Table {
    constexpr MasterOrigins() : Table("MASORI") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Integer OrigNro{this, "OrigNro", 2, db::Key};
};

/// The sizes enabled in a product master.
struct MasterSizes : db::Table {
    constexpr MasterSizes() : Table("MASTAL") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Integer TalleNro{this, "TalleNro", 3, db::Key};
};

/// The variants enabled in a product master.
struct MasterVariants : db::Table {
    constexpr MasterVariants() : Table("MASVAR") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Integer VariNro{this, "VariNro", 1, db::Key};
};

/// The subfamilies of a product master.
struct MasterSubfamilies : db::Table {
    constexpr MasterSubfamilies() : Table("MASTSF") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Integer SFamCod{this, "SFamCod", 3, db::Key};
};

/// The product groups that each creditor supplies.
struct SuppliedGroups : db::Table {
    constexpr SuppliedGroups() : Table("FAMPRO") {}
    db::Integer ProdGrupCo{this, "ProdGrupCo", 3, db::Key};
    db::Integer Nro_acreed{this, "Nro_acreed", 6, db::Key};
};

/// Agency types; one may bear the code of a folder type.
struct AgencyTypes : db::Table {
    constexpr AgencyTypes() : Table("GETIP") {}
    db::Text GeVPTipo{this, "GeVPTipo", 4, db::Key};
};

} // namespace schema

inline constexpr schema::ProductGroups GRUPOS;
inline constexpr schema::Origins ORIGEN;
inline constexpr schema::Sizes TALLES;
inline constexpr schema::Variants VARIAN;
inline constexpr schema::Colours COLOR;
inline constexpr schema::FolderTypes CARPTI;
inline constexpr schema::Measures MEDIDA;
inline constexpr schema::Elaborations ELABOR;
inline constexpr schema::Packings EMPAQU;
inline constexpr schema::Brands MARCAS;
inline constexpr schema::MasterColours MASCOL;
inline constexpr schema::MasterOrigins MASORI;
inline constexpr schema::MasterSizes MASTAL;
inline constexpr schema::MasterVariants MASVAR;
inline constexpr schema::MasterSubfamilies MASTSF;
inline constexpr schema::SuppliedGroups FAMPRO;
inline constexpr schema::AgencyTypes GETIP;
