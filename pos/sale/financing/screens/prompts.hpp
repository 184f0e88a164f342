#pragma once
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/financing/profile_assignment.hpp"

namespace pos {

struct Till;

/// Asks whether the house finances the sale.
bool askHouseFinances(Till& till);

/// Asks for the payment medium that the customer prefers.
std::optional<int> askPreferredMedium(Till& till, MediaOffered offered);

/// Those two as planning asks them: the list comes back until a medium is chosen.
MediumQuestions mediumQuestions(Till& till);

/// Asks for one of the due-date profiles that a policy allows for every one of the lines.
std::optional<int> askCommonProfile(Till& till, int policy, const SaleLines& lines);

} // namespace pos
