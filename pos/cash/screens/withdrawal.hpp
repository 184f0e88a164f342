#pragma once
#include "pos/cash/drawer.hpp"

#include <optional>

namespace pos {

/// Asks how much cash is taken out, and in which currency.
std::optional<Withdrawal> askWithdrawal(Context& context);

/// Takes a withdrawal that a supervisor has allowed: asks for it, records it and prints its slip twice.
void takeWithdrawal(Context& context, int supervisor, const QString& session);

} // namespace pos
