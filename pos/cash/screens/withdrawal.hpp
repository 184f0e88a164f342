#pragma once
#include "pos/cash/drawer.hpp"

#include <optional>

namespace pos {

struct Till;

/// Asks how much cash is taken out of the session's drawer, and in which currency: no more than the session's total
/// of that currency can hold besides.
std::optional<Withdrawal> askWithdrawal(Context& context, const QString& session);

/// Takes a withdrawal that a supervisor has allowed: asks for it, records it with the supervisor's grant in the trail,
/// in one transaction, and prints its two slips. Each is remembered in the till's file (`RememberedSlip`) from before
/// the commit until it is printed. A withdrawal given up leaves the grant in the trail alone.
void takeWithdrawal(Till& till, int supervisor, const QString& session);

/// Tells whoever logs in what became of each withdrawal that the till remembers, as it stopped or its printer failed
/// before its slips came out: whether it was recorded, and if it was, prints the slips left, each as a copy unless the
/// printer says that its original never came out or it was never handed over. Then forgets it. Nothing when there is
/// none.
void tellRememberedWithdrawal(Till& till);

} // namespace pos
