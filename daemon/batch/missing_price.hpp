#pragma once
#include "shop/prices/list_price.hpp"

#include <exception>
#include <functional>

namespace noctar {

using prices::MissingPrice;
using prices::UnitPrice;

/// Supplies a missing price. During a posting it is called inside the sale's transaction, so it must not wait for a
/// person: it gives an answer that it remembers, or throws so that the question is put after the rollback.
using MissingPriceSource = std::function<UnitPrice(const MissingPrice&)>;

/// What such a source throws to unwind the posting's transaction, so that the question can be put.
struct PriceNeeded : std::exception {
    explicit PriceNeeded(const MissingPrice& missing) : question(missing) {}
    MissingPrice question;
};

} // namespace noctar
