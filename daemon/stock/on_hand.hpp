#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "shop/costs/inventory.hpp"

namespace noctar {

struct DepotRange {
    int first = 1;
    int last = 999;
};

/// The stock of a product at the close of a day: the last physical count and the movements since.
costs::OnHand stockOnHand(BatchMemory& memory, qint64 product, QDate day, DepotRange depots = {});

} // namespace noctar
