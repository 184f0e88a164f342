#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// What the cashier is told when a document cannot be given a number.
inline const QString numberingFailure = QStringLiteral("Falla de Numerador. Imposible Realizar esta Venta.");

/// Draws the next number of a document type from the branch's authorised ranges.
/// Empty when no range valid today has a number left.
std::optional<DocumentKey> drawNumber(Context& context, const QString& type, int branch);

} // namespace pos
