#pragma once
#include "ground/db/table.hpp"

/// Any letter that is not named here gives prizes from stock, as `Direct` does.
enum class PrizeKind : char {
    Coupons = 'C',
    Accrual = 'X',
    Discount = 'D',
    Direct = 'R',
    Amount = 'I',
};

/// A promotion with any other letter is never drawn, and never listed either.
enum class PromotionSwitch : char { On = 'S', Off = 'N' };

namespace schema {

/// The promotion of a product. Its amounts include VAT and are totals, not unit prices.
struct ProductPromotions : db::Table {
    constexpr ProductPromotions() : Table("KPRX") {}
    db::BigInteger kPrxProd{this, "kPrxProd", 15, db::Key};
    db::Text kPrxTipo{this, "kPrxTipo", 4, db::Key};  ///< "X" gives gifts and never a price
    db::Date kPrxInicio{this, "kPrxInicio", db::Key}; ///< first day in force
    db::Date kPrxFinal{this, "kPrxFinal"};            ///< last day in force
    db::Integer kPrxMoneda{this, "kPrxMoneda", 2};
    db::Integer kPrxPrev{this, "kPrxPrev", 9};        ///< base quantity
    db::Number kPrxPrecio{this, "kPrxPrecio", 14, 4}; ///< total of the base quantity; 0 gives no price
    db::Number kPrxxMas{this, "kPrxxMas", 12, 2};     ///< added per unit above the base quantity
    db::Number kPrxxMenos{this, "kPrxxMenos", 12, 2}; ///< taken off per unit below it, down to the floor
    db::Integer kPrxPisoCa{this, "kPrxPisoCa", 9};    ///< floor quantity
    db::Number kPrxPisoVa{this, "kPrxPisoVa", 14, 4}; ///< total for one unit under the floor; 0 gives no price there
    db::Number kPrxUndMen{this, "kPrxUndMen", 12, 2}; ///< taken off that total per further unit below
    db::Text kPrxDoming{this, "kPrxDoming", 1};       ///< "X" when in force on Sundays, and so on
    db::Text kPrxLunes{this, "kPrxLunes", 1};
    db::Text kPrxMartes{this, "kPrxMartes", 1};
    db::Text kPrxMierco{this, "kPrxMierco", 1};
    db::Text kPrxJueves{this, "kPrxJueves", 1};
    db::Text kPrxVierne{this, "kPrxVierne", 1};
    db::Text kPrxSabado{this, "kPrxSabado", 1};
    db::Number kPrxDesde{this, "kPrxDesde", 4, 2}; ///< start of the hour window: 8.30 is 08:30
    db::Number kPrxHasta{this, "kPrxHasta", 4, 2}; ///< its end; below the start, the window runs past midnight
};

/// What a `KPRX` promotion gives away.
struct PromotionGifts : db::Table {
    constexpr PromotionGifts() : Table("KPRX1") {}
    db::BigInteger kPrxProd{this, "kPrxProd", 15, db::Key};
    db::Text kPrxTipo{this, "kPrxTipo", 4, db::Key};
    db::Date kPrxInicio{this, "kPrxInicio", db::Key};
    db::BigInteger kPrxMatP{this, "kPrxMatP", 15, db::Key}; ///< the gift product
    db::Integer kPrxMPRpis{this, "kPrxMPRpis", 9, db::Key}; ///< smallest quantity sold that earns it
    db::Integer kPrxMPRTop{this, "kPrxMPRTop", 9};          ///< largest
    db::Number kPrxMPRef{this, "kPrxMPRef", 10, 2};         ///< units to buy per batch of gifts
    db::Number kPrxMPCant{this, "kPrxMPCant", 10, 2};       ///< gifts per batch
};

/// The general promotions that a subfamily may name.
struct PromotionCodes : db::Table {
    constexpr PromotionCodes() : Table("KPROMO") {}
    db::Integer kPrmCod{this, "kPrmCod", 4, db::Key};
};

/// A prize promotion of a branch. The columns from `PromPoli` to `PromPlaz` name `RANGOS` rows; blank admits all.
struct PrizePromotions : db::Table {
    constexpr PrizePromotions() : Table("PROPOS") {}
    db::Integer PromNro{this, "PromNro", 6, db::Key};
    db::Integer SucuCod{this, "SucuCod", 3};
    db::Text PromDes{this, "PromDes", 30};
    db::Coded<PrizeKind> PromTipo{this, "PromTipo"};
    db::Coded<PromotionSwitch> PromActiva{this, "PromActiva"};
    db::Date PromFchIni{this, "PromFchIni"};
    db::Date PromFchFin{this, "PromFchFin"};
    db::Text PromPoli{this, "PromPoli", 6};   ///< commercial policies
    db::Text PromDias{this, "PromDias", 6};   ///< weekdays, 1 being Sunday
    db::Text PromHoras{this, "PromHoras", 6}; ///< times of day, hh:mm
    db::Text PromFami{this, "PromFami", 6};
    db::Text PromSFam{this, "PromSFam", 6};
    db::Text PromProd{this, "PromProd", 6};
    db::Text PromPlaz{this, "PromPlaz", 6};       ///< due-date profiles
    db::Number PromPiso{this, "PromPiso", 12, 2}; ///< least qualifying total
    db::Number PromProb{this, "PromProb", 5, 2};  ///< chance of winning, as a fraction
    db::Number PromCada{this, "PromCada", 12, 2}; ///< one more prize for each such amount above the floor
    db::Text PromFmt{this, "PromFmt", 8};         ///< the draw's code, printed on its coupons
    db::Index byBranch{this, SucuCod, PromNro};
};

/// The prizes of a promotion and their stock.
struct Prizes : db::Table {
    constexpr Prizes() : Table("PREPOS") {}
    db::Integer PromNro{this, "PromNro", 6, db::Key};
    db::Integer PromLin{this, "PromLin", 3, db::Key};
    db::Text PromLiDes{this, "PromLiDes", 30};
    db::Integer PromLiTot{this, "PromLiTot", 4};    ///< prizes in all
    db::Integer PromLiAsig{this, "PromLiAsig", 4};  ///< prizes already awarded
    db::Number PromLiMax{this, "PromLiMax", 12, 2}; ///< largest amount of one prize
    db::Number PromLiDto{this, "PromLiDto", 5, 2};  ///< accrual, percent
};

/// What a ticket has won.
struct Awards : db::Table {
    constexpr Awards() : Table("PRAPOS") {}
    db::Integer PromNro{this, "PromNro", 6, db::Key};
    db::Integer PromLin{this, "PromLin", 3, db::Key}; ///< 0 for coupons
    db::Text PromDTip{this, "PromDTip", 7, db::Key};
    db::Integer PromDNro{this, "PromDNro", 7, db::Key};
    db::Integer PromLiCant{this, "PromLiCant", 9};    ///< prizes or coupons; for an accrual, the family
    db::Number PromLiReal{this, "PromLiReal", 12, 2}; ///< their amount; for coupons, the qualifying total
    db::Index byDocument{this, PromDTip, PromDNro};
};

/// Named sets of values, such as "1-5,8".
struct ValueRanges : db::Table {
    constexpr ValueRanges() : Table("RANGOS") {}
    db::Text RangCod{this, "RangCod", 6, db::Key};
    db::Text RangValor{this, "RangValor", 80};
};

} // namespace schema

inline constexpr schema::ProductPromotions KPRX;
inline constexpr schema::PromotionGifts KPRX1;
inline constexpr schema::PromotionCodes KPROMO;
inline constexpr schema::PrizePromotions PROPOS;
inline constexpr schema::Prizes PREPOS;
inline constexpr schema::Awards PRAPOS;
inline constexpr schema::ValueRanges RANGOS;
