/*
 * Takes a collection order for payment and gives it back. The order is read, checked against its
 * status, its day and its customer, and then claimed; the status it had before goes into the
 * TakenOrder, which putBack() needs to restore it.
 */
#include "pos/sale/codes/collection_order.hpp"

#include "ground/core/text.hpp"
#include "pos/sale/document/order_claim.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/till/options.hpp"

namespace pos {
namespace {

constexpr int referenceWidth = 10;

std::optional<Refusal> objectionTo(Context& context, const SaleHeader& order, int customer) {
    if (!isClaimable(order.key, order.status))
        return Refusal::OrderAlreadyTaken;
    if (isTooOldToCollect(context, order.stamp.date()))
        return Refusal::OrderNotOfToday;
    if (order.customer != customer)
        return Refusal::OrderOfAnotherCustomer;
    return std::nullopt;
}

} // namespace

bool isTooOldToCollect(Context& context, QDate issued) {
    return TillOptions(context.settings).collectsOnIssueDayOnly() && issued != context.clock.today();
}

QString collectionId(const QString& reference) {
    // The prefix fills the first 4 of the 14 characters; the reference, aligned to 10, supplies
    // the last 3 of the type and the 7 of the number.
    return prefixOf(DocumentKind::CollectionOrder).toString() +
           text::rightAligned(text::withoutTrailingBlanks(reference), referenceWidth);
}

OrRefusal<TakenOrder> takeCollectionOrder(Context& context, const QString& id, int customer) {
    const DocumentKey key = orderNamedIn(id);

    const std::optional<SaleHeader> order = headerOf(context, key);
    if (!order)
        return Refusal::NoSuchOrder;
    if (const auto objection = objectionTo(context, *order, customer))
        return *objection;
    // The checks above saw the order as it was read; a claim that fails now is reported like an
    // order already taken.
    if (!claimOrder(context, key, SaleStatus::Confirmed))
        return Refusal::OrderAlreadyTaken;
    return TakenOrder{key, order->status, order->amount, order->currency};
}

void putBack(Context& context, const TakenOrder& order) {
    giveOrderBack(context, order.key, order.formerStatus);
}

} // namespace pos
