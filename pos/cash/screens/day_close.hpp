#pragma once
#include "pos/cash/period.hpp"

namespace pos {

struct Till;

/// Asks which cashiers' closes a supervisor's close is to cover.
std::optional<Period> waskper(Till& till);

/// The supervisor's close of a day, printed as pages.
void pkcloses(Till& till);

/// The same close, printed as plain text.
void pkclosesant(Till& till);

} // namespace pos
