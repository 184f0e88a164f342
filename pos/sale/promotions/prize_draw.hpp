#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"
#include "schema/promotions.hpp"

#include <functional>
#include <vector>

namespace pos {

/// A promotion that gave a ticket something.
struct Win {
    int promotion = 0;
    PrizeKind kind = PrizeKind::Coupons;
    QString drawCode;
    int coupons = 1; ///< any promotion that is not of coupons gives one, which announces the prize
};

/// Called with each win in the transaction that stores it, before its commit: what it throws leaves the win unstored.
using BeforeStoring = std::function<void(const Win&)>;

/// Enters a finished ticket in the prize promotions of its branch, and stores what it is awarded. The wins are for
/// `printCoupons` to print. When the cashier gives up waiting for rows that another holds, the drawing ends there.
std::vector<Win> enterPrizePromotions(Context& context, const DocumentKey& ticket,
                                      const BeforeStoring& beforeStoring = {});

} // namespace pos
