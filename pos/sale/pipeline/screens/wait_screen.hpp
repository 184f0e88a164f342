#pragma once

namespace pos {

struct Till;

/// The screen between customers, for cashiers and vendors: it runs one sale after another and offers the till's side
/// jobs. It returns when the user leaves it, closes the till or cannot sell.
void runWaitScreen(Till& till);

} // namespace pos
