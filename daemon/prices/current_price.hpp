#pragma once
#include "ground/core/context.hpp"

#include <functional>

namespace noctar {

/// The night refresh of every current price that a dated price has overtaken. Each one is committed by itself; after
/// each the refresh ends if it is past 05:30 or `cancelled` says so.
void refreshOvertakenPrices(Context& context, const std::function<bool()>& cancelled);

} // namespace noctar
