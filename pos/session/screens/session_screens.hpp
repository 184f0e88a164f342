#pragma once
#include "pos/till/till.hpp"

namespace pos {

/// Has a branch chosen from the list of all of them.
std::optional<int> pickBranch(Context& context);

/// Asks for the opening float of a new session, which is above 0. Empty when the dialog is left without one.
std::optional<Decimal> askNewFloat(Context& context, TillMode mode);

/// Has a supervisor type a name and password, as often as it takes, and gives the code of who granted the permission.
/// Steps of a sale reach it through `askSupervisor`.
std::optional<int> askSupervisorPermission(Till& till, Permission permission);

/// Puts the company, user, workstation and branch, as they now stand, at the head of the till's screens.
void showIdentity(Till& till);

} // namespace pos
