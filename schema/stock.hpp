#pragma once
#include "ground/db/table.hpp"

/// Who holds the goods on one side of a transfer.
enum class HolderKind : char { None = ' ', Depot = 'D', Customer = 'C', Provider = 'P' };

/// The system that posted a movement of stock or of a payment instrument (`SisCod`).
namespace systems {
inline constexpr char sales[] = "VEN";
inline constexpr char purchases[] = "COM";
inline constexpr char stock[] = "STK";
inline constexpr char inventory[] = "STI";
inline constexpr char transfers[] = "TRA";
} // namespace systems

namespace schema {

struct Depots : db::Table {
    constexpr Depots() : Table("DEPOSI") {}
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
};

/// One line of one document entering or leaving a depot. Never updated or deleted. On SQLite the newest lines wait in
/// `STKMOVR` until the daemon moves them here (db::sql::recentPart()); every read through the data layer reads both.
struct StockMovements : db::Table {
    constexpr StockMovements() : Table("STKMOV", "STKMOVR") {}
    db::Text SisCod{this, "SisCod", 3, db::Key};
    db::Text StkMTipo{this, "StkMTipo", 7, db::Key};
    db::Integer StkMNro{this, "StkMNro", 7, db::Key};
    db::Integer StkMCuen{this, "StkMCuen", 6, db::Key}; ///< customer or creditor
    db::Integer StkMLin{this, "StkMLin", 3, db::Key};
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Date StkMFech{this, "StkMFech"};
    db::BigInteger Cod_prod{this, "Cod_prod", 15};
    db::Number StkMLogCan{this, "StkMLogCan", 11, 3};            ///< quantity; negative leaves the depot
    db::Integer StkMBltCan{this, "StkMBltCan", 6};               ///< packages; crates on a transfer row
    db::Number StkMPrec{this, "StkMPrec", 14, netPriceDecimals}; ///< unit amount, in the currency StkMMon
    db::Integer StkMMon{this, "StkMMon", 2};
    db::Number StkMCMNUCo{this, "StkMCMNUCo", 13, 4}; ///< unit cost: national currency
    db::Number StkMCMOUCo{this, "StkMCMOUCo", 13, 4}; ///< unit cost: the product's own currency
    db::Number StkMCUSUCo{this, "StkMCUSUCo", 13, 4}; ///< unit cost: dollars
    db::Number StkMCMNPon{this, "StkMCMNPon", 13, 4}; ///< weighted average after the movement, likewise
    db::Number StkMCMOPon{this, "StkMCMOPon", 13, 4};
    db::Number StkMCUSPon{this, "StkMCUSPon", 13, 4};
    db::Number StkMOriCan{this, "StkMOriCan", 11, 3}; ///< sequence within the date
    db::Text StkmOrden{this, "StkmOrden", 20};        ///< the order in which averages are replayed
    db::Number StkMDto{this, "StkMDto", 5, 2};
    db::Coded<HolderKind> StkMCDif{this, "StkMCDif"};
    /// The last two columns let a cost search pass over a product's sales without leaving the index.
    db::Index byDate{this, Cod_prod, StkMFech, StkMOriCan, StkMLogCan, StkMCMNPon};
    db::Index byOrder{this, Cod_prod, StkmOrden};
    /// The movements that enter stock, a few among a product's sales: the search for its last purchase finds it here
    /// at once, where along `byDate` it passed over every sale since. With the quantity, which a database checks
    /// against the index's condition, the search for the newest date reads the index alone.
    db::PositiveIndex entries{this, StkMLogCan, Cod_prod, StkMFech, StkMLogCan};
};

/// A product in a depot. Created with the product; stock is counted from the movements, not kept here.
struct DepotStock : db::Table {
    constexpr DepotStock() : Table("STKDEP") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Number StkDMinimo{this, "StkDMinimo", 11, 3};
    db::Number Stk_deposi{this, "Stk_deposi", 11, 3};
    db::Number StkDCMNPon{this, "StkDCMNPon", 13, 4};
    db::Number StkDCMOPon{this, "StkDCMOPon", 13, 4};
    db::Number StkDCUSPon{this, "StkDCUSPon", 13, 4};
    db::Number StkDCMNUCo{this, "StkDCMNUCo", 13, 4};
    db::Number StkDCMOUCo{this, "StkDCMOUCo", 13, 4};
    db::Number StkDCUSUCo{this, "StkDCUSUCo", 13, 4};
    db::Date StkDUComFe{this, "StkDUComFe"}; ///< last purchase
};

/// The lot and pallet that a part of a movement comes from or goes to.
struct LotAllocations : db::Table {
    constexpr LotAllocations() : Table("STKLOT") {}
    db::Text SisCod{this, "SisCod", 3, db::Key};
    db::Text StkMTipo{this, "StkMTipo", 7, db::Key};
    db::Integer StkMNro{this, "StkMNro", 7, db::Key};
    db::Integer StkMCuen{this, "StkMCuen", 6, db::Key};
    db::Integer StkMLin{this, "StkMLin", 3, db::Key};
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Text LoteCod{this, "LoteCod", 15, db::Key};
    db::Integer PallNro{this, "PallNro", 6, db::Key}; ///< 0 without a pallet
    db::BigInteger LoteProd{this, "LoteProd", 15};
    db::Date LoteMovFec{this, "LoteMovFec"};
    db::Number StkLCant{this, "StkLCant", 11, 3}; ///< quantity; negative leaves stock
    db::Integer StkLStat{this, "StkLStat", 2};    ///< below 0 pending, 0 applied
    db::Integer StkLBlts{this, "StkLBlts", 6};    ///< packages
};

struct Lots : db::Table {
    constexpr Lots() : Table("LOTES") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Text LoteCod{this, "LoteCod", 15, db::Key};
    db::Number LoteCant{this, "LoteCant", 11, 3}; ///< quantity that has entered the lot
    db::Integer LoteBlts{this, "LoteBlts", 6};    ///< packages that have entered it
    db::Number LoteStkP{this, "LoteStkP", 11, 3}; ///< quantity in stock
    db::Integer LoteStkB{this, "LoteStkB", 6};    ///< packages in stock
    db::Index byCode{this, LoteCod, Cod_prod};
};

struct LotsInDepots : db::Table {
    constexpr LotsInDepots() : Table("LOTDEP") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Text LoteCod{this, "LoteCod", 15, db::Key};
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Number LoteStkD{this, "LoteStkD", 11, 3}; ///< quantity
    db::Integer LoteStBD{this, "LoteStBD", 6};    ///< packages
};

struct Pallets : db::Table {
    constexpr Pallets() : Table("PALLETS") {}
    db::Integer PallNro{this, "PallNro", 6, db::Key};
    db::Integer PallDepo{this, "PallDepo", 3};
};

/// The dates of physical inventories. Depot 0 is a general inventory, of all depots.
struct Inventories : db::Table {
    constexpr Inventories() : Table("INVEFI") {}
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Date InvFFch{this, "InvFFch", db::Key};
};

/// What an inventory counted. The row of depot 0 is company-wide, and is the one that carries costs.
struct InventoryCounts : db::Table {
    constexpr InventoryCounts() : Table("INVFIS") {}
    db::Integer Cod_deposi{this, "Cod_deposi", 3, db::Key};
    db::Date InvFFch{this, "InvFFch", db::Key};
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Integer InvFStat{this, "InvFStat", 2}; ///< 2 confirmed; 4 and 6 also hold outside a general inventory
    db::Number InvFCant{this, "InvFCant", 11, 3};
    db::Integer InvFBlts{this, "InvFBlts", 6};
    db::Number InvFPondMN{this, "InvFPondMN", 13, 4}; ///< weighted average: national currency
    db::Number InvFPondMC{this, "InvFPondMC", 13, 4}; ///< weighted average: dollars
    db::Number InvFUComMN{this, "InvFUComMN", 13, 4}; ///< last purchase cost, likewise
    db::Number InvFUComMC{this, "InvFUComMC", 13, 4};
    db::Date InvFUComFc{this, "InvFUComFc"};
    db::Index byProduct{this, Cod_prod, Cod_deposi, InvFFch};
};

/// What it costs to replace one unit of a product, from a date on.
struct ReplacementValues : db::Table {
    constexpr ReplacementValues() : Table("VREPO") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key};
    db::Date VRepoFech{this, "VRepoFech", db::Key};
    db::Integer VRepoMone{this, "VRepoMone", 2};
    db::Number VRepoImpo{this, "VRepoImpo", 13, 4};
};

/// Entries, issues and moves between depots.
struct StockDocuments : db::Table {
    constexpr StockDocuments() : Table("TRASIE") {}
    db::Text RasiTip{this, "RasiTip", 7, db::Key};
    db::Integer RasiNro{this, "RasiNro", 7, db::Key};
    db::Date RasiFch{this, "RasiFch"};
    db::Integer RasiMoneda{this, "RasiMoneda", 2};
    db::Text RasiAfcTip{this, "RasiAfcTip", 7}; ///< the document that this one affects
    db::Integer RasiAfcNro{this, "RasiAfcNro", 7};
    db::Text CarpTipo{this, "CarpTipo", 4};
};

} // namespace schema

inline constexpr schema::Depots DEPOSI;
inline constexpr schema::StockMovements STKMOV;
inline constexpr schema::DepotStock STKDEP;
inline constexpr schema::LotAllocations STKLOT;
inline constexpr schema::Lots LOTES;
inline constexpr schema::LotsInDepots LOTDEP;
inline constexpr schema::Pallets PALLETS;
inline constexpr schema::Inventories INVEFI;
inline constexpr schema::InventoryCounts INVFIS;
inline constexpr schema::ReplacementValues VREPO;
inline constexpr schema::StockDocuments TRASIE;
