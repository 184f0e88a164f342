#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <functional>
#include <optional>

namespace db {
enum class Durability;
}

namespace pos {

/// What the cashier is told when a document cannot be given a number.
inline const QString numberingFailure = QStringLiteral("Falla de Numerador. Imposible Realizar esta Venta.");

/// Draws the next number of a document type from the branch's authorised ranges, in the caller's transaction or in one
/// of its own. Empty when no range valid today has a number left.
///
/// On its own, the draw commits as `durability` says. It need not wait for the disk when whatever stores the number
/// commits after it, durably, and takes it there first: a draw that a power cut takes back then left the number unused.
/// It must when something outside the database names the number before then.
///
/// `beforeCommit` is run in the draw's transaction once the number is known, before the draw commits, and again should
/// the transaction be run again: whatever must tell after a stop which number was drawn names it there, since a stop
/// may come at any instant after the commit.
std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch, db::Durability durability,
                                      const std::function<void(const DocumentKey&)>& beforeCommit = {});

/// Whether a document's number has been drawn from the range of its type and series that holds it. A draw whose
/// transaction never committed leaves it undrawn, until another draw takes it.
bool isDrawn(Context& context, const DocumentKey& document);

} // namespace pos
