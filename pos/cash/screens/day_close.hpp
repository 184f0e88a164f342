#pragma once
#include "pos/cash/period.hpp"

namespace pos {

struct Till;

/// Asks which cashiers' closes a supervisor's close is to cover.
std::optional<Period> askClosePeriod(Till& till);

/// The supervisor's close of a day, printed as pages.
void printSupervisorCloseAsPages(Till& till);

/// The same close, printed as plain text.
void printSupervisorCloseAsText(Till& till);

} // namespace pos
