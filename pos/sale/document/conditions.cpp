/*
 * Builds conditions for queries to combine; nothing is run here.
 */
#include "pos/sale/document/conditions.hpp"

#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"

namespace pos {

db::Condition ticketRows() {
    return db::hasPrefix(KVENTA.kventip, ticketType.toString());
}

db::Condition collectionOrderRows() {
    return schema::ofKind(KVENTA.kventip, DocumentKind::CollectionOrder);
}

db::Condition unconfirmedRows() {
    // Relies on the numeric order of SaleStatus: a new value placed below Confirmed would count as
    // unconfirmed.
    return KVENTA.kvenstatus < SaleStatus::Confirmed;
}

db::Condition saleRows() {
    return ticketRows() || schema::ofKind(KVENTA.kventip, {{DocumentKind::InvoiceSale}});
}

db::Condition rowsOwnedBy(const DocumentKey& owner) {
    return schema::ownedBy(owner);
}

db::Condition countedLineRows() {
    // The excluded kinds are listed, so a new LineKind counts towards totals unless it is added
    // here.
    return !db::in(KVENTA1.kvenflag, {LineKind::Voided, LineKind::Omitted, LineKind::Gift});
}

db::Condition lineOfHeader() {
    return KVENTA.kventip == KVENTA1.kventip && KVENTA.kvennro == KVENTA1.kvennro;
}

} // namespace pos
