#pragma once
#include "schema/document_key.hpp"

namespace pos {

struct Till;

/// Lists the lines of a sale that carry one profile, to be marked and then moved to another profile or voided.
/// It closes when no line is left in the profile.
void showProfileLines(Till& till, const DocumentKey& sale, int profile, int policy);

} // namespace pos
