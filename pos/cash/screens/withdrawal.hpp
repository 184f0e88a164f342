#pragma once
#include "pos/cash/drawer.hpp"

#include <optional>

namespace pos {

/// Asks how much cash is taken out of the session's drawer, and in which currency: no more than the session's total
/// of that currency can hold besides.
std::optional<Withdrawal> askWithdrawal(Context& context, const QString& session);

/// Takes a withdrawal that a supervisor has allowed: asks for it, records it and prints its slip twice. It is
/// remembered in the till's file (`StateFile`) from before its commit until its slips are printed.
void takeWithdrawal(Context& context, int supervisor, const QString& session);

/// Tells whoever logs in what became of the withdrawal that the till was taking when it stopped, before its slips were
/// printed, and prints them when it was recorded. Then forgets it. Nothing when there is none.
void tellRememberedWithdrawal(Context& context);

} // namespace pos
