#pragma once
#include "shared/core/context.hpp"

#include <functional>

namespace noctar {

/// Makes the dated price in force today the current price of a product in a list, and notes when the next one takes
/// over. Nothing changes while no dated price is in force.
void pfixpriz(Context& context, int list, qint64 product);

/// The night refresh of every current price that a dated price has overtaken. Each one is committed by itself; after
/// each the refresh ends if it is past 05:30 or `cancelled` says so.
void pdaemon6(Context& context, const std::function<bool()>& cancelled);

} // namespace noctar
