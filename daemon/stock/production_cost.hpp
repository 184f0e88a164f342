#pragma once
#include "daemon/stock/cost.hpp"

namespace noctar {

/// What it costs to make one unit of a product: each material by its own criterion, and labour when asked.
/// Empty when no process is in force, or when the product turns out to be a material of itself.
std::optional<costs::UnitCost> productionCost(BatchMemory& memory, const CostRequest& request);

} // namespace noctar
