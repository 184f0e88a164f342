#pragma once
#include "ground/db/row.hpp"
#include "schema/stock.hpp"
#include "shop/costs/unit_cost.hpp"

namespace costs {

/// Stock documents whose type begins so bring goods in, and count as purchases.
inline constexpr char goodsEntryType[] = "TING";
/// Those whose type begins so move goods between depots.
inline constexpr char depotMoveType[] = "TMOV";

/// The unit cost that a row of STKMOV carries.
inline UnitCost costOf(const db::Row& movement) {
    return {movement[STKMOV.StkMCMNUCo], movement[STKMOV.StkMCMOUCo], movement[STKMOV.StkMCUSUCo]};
}

} // namespace costs
