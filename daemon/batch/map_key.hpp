#pragma once
#include "ground/core/text.hpp"
#include "schema/document_key.hpp"

#include <utility>

namespace noctar {

/// A document's key as the batch's maps of rows know it by. Text keys compare without their trailing blanks, and a
/// document's type may come with them from one table and without them from another.
inline std::pair<QString, int> mapKey(const DocumentKey& document) {
    return {text::withoutTrailingBlanks(document.type), document.number};
}

} // namespace noctar
