#include "pos/sale/document/order_claim.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"

namespace pos {
namespace {

/// An order can be claimed from OrderWaiting, the lowest status, up to this one.
SaleStatus lastOpenStatus(const DocumentKey& order) {
    return order.isCollectionOrder() ? SaleStatus::Recorded : SaleStatus::OrderWaiting;
}

} // namespace

DocumentKey orderNamedIn(const QString& id) {
    constexpr int typeWidth = 7;
    return {text::withoutTrailingBlanks(id.left(typeWidth)), Decimal::leading(id.mid(typeWidth)).toInt()};
}

bool isClaimable(const DocumentKey& order, SaleStatus status) {
    return status <= lastOpenStatus(order);
}

bool claimOrder(Context& context, const DocumentKey& order, SaleStatus taken) {
    return context.db.from(KVENTA)
               .key(order.type, order.number)
               .where(KVENTA.kvenstatus <= lastOpenStatus(order))
               .update({{KVENTA.kvenstatus, taken}}) == 1;
}

void giveOrderBack(Context& context, const DocumentKey& order, SaleStatus open) {
    if (order.isCollectionOrder())
        context.db.from(KVENTA).key(order.type, order.number).update({{KVENTA.kvenstatus, open}});
}

} // namespace pos
