#pragma once
#include "ground/core/text.hpp"
#include "schema/document_key.hpp"

// How comments, references and audit rows name a document: its type in seven characters, then its number
// right-aligned. A number too long for its field widens it.
namespace noctar {

inline constexpr int typeWidth = 7;
inline constexpr int numberWidth = 7;

/// "FCDOTAB    123"
inline QString joined(const DocumentKey& document, int width = numberWidth) {
    return text::leftAligned(document.type, typeWidth) + text::number(document.number, width);
}

/// As joined(), with a blank after the type.
inline QString spaced(const DocumentKey& document, int width = numberWidth) {
    return text::leftAligned(document.type, typeWidth) + ' ' + text::number(document.number, width);
}

/// Reads back the beginning of a text written by joined() with that width.
inline DocumentKey documentNamedIn(const QString& reference, int width = numberWidth) {
    return {reference.left(typeWidth).trimmed(), Decimal::leading(reference.mid(typeWidth, width).trimmed()).toInt()};
}

/// A document's number as the movements of its instruments hold it.
inline QString movementKey(const DocumentKey& document) {
    return text::number(document.number, 14);
}

} // namespace noctar
