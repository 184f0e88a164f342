#include "schema/sale_conditions.hpp"

#include "schema/sales.hpp"

#include <map>
#include <vector>

namespace schema {

db::Condition ofKind(const db::Text& type, std::span<const DocumentKind> kinds) {
    // As a comparison of the type's beginning with a list, one list for each length of beginning: a range of the type
    // for each kind would have the database look for the rows by their types, where the condition only sifts what
    // another one finds, such as a sale's status or its owner.
    std::map<qsizetype, std::vector<QString>> byLength;
    for (const DocumentKind kind : kinds)
        byLength[prefixOf(kind).size()].push_back(prefixOf(kind).toString());
    db::Condition any;
    for (const auto& [length, prefixes] : byLength)
        any = any || db::in(db::substring(type, 1, static_cast<int>(length)), prefixes);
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
