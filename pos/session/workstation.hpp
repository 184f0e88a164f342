#pragma once
#include "ground/core/context.hpp"

#include <functional>
#include <optional>

namespace pos {

inline constexpr const char* unknownWorkstation = "Puesto de trabajo no detectado";

/// The branch of this workstation. One that is not registered yet is registered under the branch that `chooseBranch`
/// gives; without a choice it stays unregistered, so that the next start asks again, and its branch is 0.
int workstationBranch(Context& context, const std::function<std::optional<int>()>& chooseBranch);

/// Binds a user to this workstation. False, after saying why, when the user may not work here now.
bool bindUser(Context& context, int user);

/// Frees this workstation, whoever is bound to it.
void freeWorkstation(Context& context);

} // namespace pos
