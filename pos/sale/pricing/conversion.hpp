#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// Converts as a till does: into dollars at today's buying rate, out of them at today's selling rate.
/// 0 when today has no such rate.
Decimal convertedToday(Context& context, Decimal amount, int from, int to);

/// Whether dollars can be taken today: both their buying and their selling rate have been entered.
bool dollarsAccepted(Context& context);

} // namespace pos
