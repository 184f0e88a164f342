#pragma once
#include "shared/core/context.hpp"

namespace company {

inline constexpr int currentUser = 0;

/// Records an event in the audit trail of the daemon and the back office.
void paudit(Context& context, int user, const QString& text);

} // namespace company
