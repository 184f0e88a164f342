#pragma once
#include "pos/till/till.hpp"

namespace pos {

/// Checks a user and the right to a mode, binds the user to the till and loads the sales preferences. Without a mode,
/// the lowest that the user holds is taken. False, after saying why, when nobody was logged in.
bool signIn(Till& till, const QString& name, const QString& password, TillMode mode);

/// Frees the till for the next user. The cash session stays open.
void signOut(Till& till);

} // namespace pos
