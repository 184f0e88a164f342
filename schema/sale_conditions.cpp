#include "schema/sale_conditions.hpp"

#include "schema/sales.hpp"

namespace schema {

db::Condition ofKind(const db::Text& type, std::span<const DocumentKind> kinds) {
    db::Condition any;
    for (const DocumentKind kind : kinds)
        any = any || db::hasPrefix(type, prefixOf(kind).toString());
    return any;
}

db::Condition ownedBy(const DocumentKey& owner) {
    return KVENTA.kvenafctip == owner.type && KVENTA.kvenafcnro == owner.number;
}

db::Condition ownedByOneOf(std::span<const DocumentKey> owners) {
    db::Condition any;
    for (const DocumentKey& owner : owners)
        any = any || ownedBy(owner);
    return any;
}

db::Condition documentsOfTicket(const DocumentKey& ticket) {
    return ownedBy(ticket) && ofKind(KVENTA.kventip, splitFromTicket);
}

} // namespace schema
