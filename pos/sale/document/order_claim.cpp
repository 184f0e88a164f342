/*
 * Decides which orders are open to a till, and takes them or gives them back by moving their
 * status. isClaimable only looks at a status already read, so claimOrder's result is what settles
 * who has the order.
 */
#include "pos/sale/document/order_claim.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "shop/sales/status.hpp"

namespace pos {
namespace {

/// An order can be claimed from OrderWaiting, the lowest status, up to this one.
SaleStatus lastOpenStatus(const DocumentKey& order) {
    return order.isCollectionOrder() ? SaleStatus::Recorded : SaleStatus::OrderWaiting;
}

std::vector<SaleStatus> openStatuses(const DocumentKey& order) {
    std::vector<SaleStatus> open;
    for (const SaleStatus status :
         {SaleStatus::OrderWaiting, SaleStatus::Pending, SaleStatus::Voided, SaleStatus::Recorded}) {
        if (status <= lastOpenStatus(order))
            open.push_back(status);
    }
    return open;
}

} // namespace

DocumentKey orderNamedIn(const QString& id) {
    constexpr int typeWidth = 7;
    // Types shorter than seven characters are padded with blanks, which must go before the type
    // can match a key: "ABCDAA 0000123" gives type "ABCDAA" and number 123.
    return {text::withoutTrailingBlanks(id.left(typeWidth)), Decimal::leading(id.mid(typeWidth)).toInt()};
}

bool isClaimable(const DocumentKey& order, SaleStatus status) {
    return status <= lastOpenStatus(order);
}

bool claimOrder(Context& context, const DocumentKey& order, SaleStatus taken) {
    // The key names one row at most, so any count but 1 means the order was missing or no longer
    // open.
    return sales::moveStatus(context.db.from(KVENTA).key(order.type, order.number), openStatuses(order), taken) == 1;
}

void giveOrderBack(Context& context, const DocumentKey& order, SaleStatus open) {
    if (order.isCollectionOrder())
        sales::moveStatus(context.db.from(KVENTA).key(order.type, order.number),
                          {SaleStatus::Confirmed, SaleStatus::PickedUp}, open);
}

} // namespace pos
