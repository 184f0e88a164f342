#pragma once
#include "ground/db/row.hpp"
#include "pos/sale/lines/listed_line.hpp"

#include <functional>

namespace pos {

struct Till;

/// The lines of a sale that carry one due-date profile.
std::vector<ListedLine> linesInProfile(Context& context, const DocumentKey& sale, int profile);

/// A line's value with its own discount and VAT, before the percentages of any plan.
prices::LineValue valueBeforePlan(const SaleLine& line);

/// The sum of those values in national currency.
Decimal subtotalBeforePlan(Context& context, const std::vector<ListedLine>& lines);

/// The profiles with a payment medium that a policy allows for every one of the lines: rows of PERFIL and KMPAG.
std::vector<db::Row> commonProfiles(Context& context, int policy, const SaleLines& lines);

/// Lets the cashier pick one of the profiles that a policy allows for some lines.
using ProfilePrompt = std::function<std::optional<int>(int policy, const SaleLines& lines)>;

/// Moves lines to the profile that the cashier picks from a policy; collections and returns keep theirs.
/// False when he picks none.
bool moveLines(Context& context, const DocumentKey& sale, SaleLines lines, int policy, const ProfilePrompt& pick);

/// The same with the profiles of the default policy, which take a supervisor's permission.
bool moveLinesByPermission(Till& till, const DocumentKey& sale, const SaleLines& lines, const ProfilePrompt& pick);

/// Voids lines under one permission, and stops at the first that cannot be voided.
void voidLines(Till& till, const DocumentKey& sale, const SaleLines& lines);

} // namespace pos
