#pragma once

#include "ground/cfe/kind.hpp"

#include <QString>

namespace pos {

using cfe::CfeKind;
using cfe::kindOf;
using cfe::normalType;

constexpr bool sellsOnAnothersAccount(int cfeType) {
    return normalType(cfeType) >= 131 && normalType(cfeType) <= 143;
}

/// A text without any of some characters, and trimmed.
inline QString without(QStringView characters, QString text) {
    return text.removeIf([characters](QChar character) { return characters.contains(character); }).trimmed();
}

} // namespace pos
