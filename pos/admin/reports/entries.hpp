#pragma once

namespace pos {

struct Till;

// The supervisor's exports as the menu starts them: each asks what it covers and where its rows go, and then writes
// them. A question left empty ends it with nothing written.
void pkresext(Till& till);
void pkresex2(Till& till);
void pkpap(Till& till);
void pkcobr(Till& till);
void pkresven(Till& till);
void pkprefac(Till& till);
void pkoperol(Till& till);
void pkopepue(Till& till);
void pkopertr(Till& till);

/// The day's sales by payment means, for one branch or all of them.
void wkresdia(Till& till);

} // namespace pos
