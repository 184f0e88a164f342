#pragma once
#include "ground/db/expression.hpp"
#include "schema/document_key.hpp"

#include <span>

/// Conditions on the stored sales that the tills and the daemon both ask, said once.
namespace schema {

/// A type, of KVENTA or of any other table, that begins as one of the kinds does (documentKinds).
db::Condition ofKind(const db::Text& type, std::span<const DocumentKind> kinds);
/// The same for one kind, as a range of types through which the database may find the rows.
inline db::Condition ofKind(const db::Text& type, DocumentKind kind) {
    return db::hasPrefix(type, prefixOf(kind).toString());
}

/// The sales that name `owner` as the document that they belong to.
db::Condition ownedBy(const DocumentKey& owner);
/// The same for any of these owners.
db::Condition ownedByOneOf(std::span<const DocumentKey> owners);

/// The documents that a till split from the ticket (splitFromTicket).
db::Condition documentsOfTicket(const DocumentKey& ticket);

} // namespace schema
