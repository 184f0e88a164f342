#pragma once
#include "pos/sale/pricing/sale_price.hpp"
#include "schema/sales.hpp"

namespace pos {

/// A collection order that this till has marked as collected.
struct TakenOrder {
    DocumentKey key;
    SaleStatus formerStatus = SaleStatus::OrderWaiting;
    Decimal amount;
    int currency = 0;
};

/// Whether the shop collects orders only on their own day, and this is another.
bool isTooOldToCollect(Context& context, QDate issued);

/// The 14 characters that name the order whose barcode carries a reference: 7 of type and 7 of number.
QString collectionId(const QString& reference);

/// Checks that a customer may pay a collection order now and marks it as collected, so that no other till takes it.
OrRefusal<TakenOrder> takeCollectionOrder(Context& context, const QString& id, int customer);

/// Undoes takeCollectionOrder, for an order that got no line after all.
void putBack(Context& context, const TakenOrder& order);

} // namespace pos
