#pragma once
#include "shared/core/context.hpp"

namespace pos {

/// Shows a text under a title of the caller's own, and waits until it has been acknowledged.
inline void waskint(Context& context, const QString& title, const QString& text) {
    constexpr int titleWidth = 40;
    context.person.tell(text, title.left(titleWidth));
}

} // namespace pos
