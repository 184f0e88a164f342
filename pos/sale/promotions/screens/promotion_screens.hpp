#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// The supervisor's console of the branch's prize promotions, with the prizes that each has left.
void showPrizePromotions(Context& context);

/// Lists what a promotion has awarded, at any branch.
void listAwards(Context& context, int promotion);

} // namespace pos
