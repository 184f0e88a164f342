#pragma once
#include "ground/core/context.hpp"
#include "ground/system/files.hpp"

#include <optional>

namespace pos {

struct Till;

/// A till that stops without a word, killed or its machine cut off, may leave its server's process behind, idle in a
/// transaction and holding what it had locked, the branch's number range among it, until the server finds it gone.
/// So the till remembers the process that serves it (`StateFile`), and a till that starts again ends the one that it
/// left, as a new connection does with the one that it replaces. It knows that one to be its own dead one by a lock
/// that the till that wrote it held while it lived: a second till started with the same workstation while the first
/// runs leaves the first one's process alone, and remembers none of its own. Gives that lock, which the till keeps
/// for as long as it runs (`Till::processClaim`); empty when another till holds it, and when it cannot be taken, which
/// the operator is told. Nothing where the server names no processes.
[[nodiscard]] std::optional<os::FileLock> endLeftServerProcess(Context& context);

/// Once the connection has been replaced by another, when the till holds the claim.
void rememberServerProcess(const Till& till);

} // namespace pos
