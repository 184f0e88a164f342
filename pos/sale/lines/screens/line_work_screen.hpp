#pragma once
#include "pos/sale/lines/line_work.hpp"

namespace pos {

/// Lists the stored lines of a sale, priced in a currency, for changing and voiding them.
/// Under credit control it gives back what is left of the buyer's window.
std::optional<CreditControl> workOnLines(Till& till, const DocumentKey& sale, int currency,
                                         std::optional<CreditControl> credit = std::nullopt);

} // namespace pos
