#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"

namespace noctar {

/// What an hour of a post cost in last month's payroll, in national currency; 0 when no hours were paid.
Decimal hourCost(Context& context, int post);

} // namespace noctar
