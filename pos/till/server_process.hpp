#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// A till that stops without a word, killed or its machine cut off, may leave its server's process behind, idle in a
/// transaction and holding what it had locked, the branch's number range among it, until the server finds it gone.
/// So the till remembers the process that serves it (`StateFile`), and a till that starts again ends the one that it
/// left, as a new connection does with the one that it replaces. Nothing where the server names no processes.
void endLeftServerProcess(Context& context);

/// Once the connection has been replaced by another.
void rememberServerProcess(const Context& context);

} // namespace pos
