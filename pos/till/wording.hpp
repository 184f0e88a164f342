#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "schema/document_key.hpp"

// How a till writes amounts and documents, on its screens, on paper and in the audit trail.

namespace pos {

/// "1234,50"
QString plainAmount(Decimal amount);

/// The same, right-aligned in at least `width` characters.
QString alignedAmount(Decimal amount, int width = 12);

/// "TICKAA 42"
QString documentName(const DocumentKey& document);

/// The type in seven characters, then the number right-aligned in `numberWidth` or more.
QString alignedName(const DocumentKey& document, int numberWidth = 8);

/// Shows a text under the company's name, and waits until it has been acknowledged.
void inform(Context& context, const QString& text);

/// The same under a title of the caller's own.
void showUnderTitle(Context& context, const QString& title, const QString& text);

} // namespace pos
