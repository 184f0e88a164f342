#pragma once
#include "pos/till/till.hpp"

namespace pos {

/// Warns, in one box, of whatever selling at the till's branch needs and does not have.
void warnOfMissingSetup(Till& till);

/// Names each fiscal document type of a branch that lacks an authorised range, with a blank line between them.
/// Blank when none does.
QString typesWithoutRange(Context& context, int branch);

/// Whether the workstation's date is believable. It says so when it is not.
bool isDateBelievable(Context& context);

} // namespace pos
