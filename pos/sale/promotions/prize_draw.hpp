#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"
#include "schema/promotions.hpp"

#include <vector>

namespace pos {

/// A promotion that gave a ticket something.
struct Win {
    int promotion = 0;
    PrizeKind kind = PrizeKind::Coupons;
    QString drawCode;
    int coupons = 1; ///< any promotion that is not of coupons gives one, which announces the prize
};

/// Enters a finished ticket in the prize promotions of its branch, and stores what it is awarded. The wins are for
/// `printCoupons` to print. When the cashier gives up waiting for rows that another holds, the drawing ends there.
std::vector<Win> enterPrizePromotions(Context& context, const DocumentKey& ticket);

} // namespace pos
