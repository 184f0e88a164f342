#pragma once
#include "daemon/stock/unit_cost.hpp"
#include "ground/db/row.hpp"
#include "schema/stock.hpp"

namespace noctar {

/// Stock documents whose type begins so bring goods in, and count as purchases.
inline constexpr char goodsEntryType[] = "TING";
/// Those whose type begins so move goods between depots.
inline constexpr char depotMoveType[] = "TMOV";

/// The unit cost that a row of STKMOV carries.
inline UnitCost costOf(const db::Row& movement) {
    return {movement[STKMOV.StkMCMNUCo], movement[STKMOV.StkMCMOUCo], movement[STKMOV.StkMCUSUCo]};
}

} // namespace noctar
