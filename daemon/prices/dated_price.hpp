#pragma once
#include "daemon/batch/batch_memory.hpp"

namespace noctar {

/// The price of one unit of a product as it stood on a date in a sales list, or else in its associated list, unrounded.
/// A missing price is asked for. 0 without an answer, or without a rate of that very date to convert it with.
Decimal priceOnDate(BatchMemory& memory, int list, qint64 product, int currency, QDate date);

} // namespace noctar
