/*
 * Hands each sale its rows once and tells whether a cost search is known to find nothing. An entry
 * of ahead_ outlives its rows: a missing key means not read ahead, an empty optional means taken
 * or forgotten. Searches without a cost sit in two sets, inherited and found by this batch,
 * because takeBack() drops only the latter.
 */
#include "daemon/batch/read_ahead.hpp"

#include "daemon/batch/map_key.hpp"

namespace noctar {

void ReadAhead::keepAhead(const DocumentKey& sale, SaleRows rows) {
    ahead_[mapKey(sale)] = std::move(rows);
}

bool ReadAhead::hasReadAhead(const DocumentKey& sale) const {
    return ahead_.contains(mapKey(sale));
}

std::optional<SaleRows> ReadAhead::takeAhead(const DocumentKey& sale) {
    const auto held = ahead_.find(mapKey(sale));
    // The emptied entry stays in the map, so a second call returns none while hasReadAhead() still
    // says true.
    return held == ahead_.end() ? std::nullopt : std::exchange(held->second, std::nullopt);
}

const SaleRows* ReadAhead::ahead(const DocumentKey& sale) const {
    const auto held = ahead_.find(mapKey(sale));
    return held == ahead_.end() || !held->second ? nullptr : &*held->second;
}

void ReadAhead::forgetAhead(const DocumentKey& sale) {
    if (const auto held = ahead_.find(mapKey(sale)); held != ahead_.end())
        held->second.reset();
}

void ReadAhead::keepCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements) {
    costMovementsAhead_[{product, day}] = std::move(movements);
}

const std::vector<db::Row>* ReadAhead::costMovementsAhead(qint64 product, QDate day) const {
    const auto held = costMovementsAhead_.find({product, day});
    return held == costMovementsAhead_.end() ? nullptr : &held->second;
}

bool ReadAhead::searchedWithoutCost(qint64 product, QDate day, int criterion) const {
    const auto search = std::tuple(product, day, criterion);
    return costless_.searches.contains(search) || costlessFound_.searches.contains(search);
}

void ReadAhead::rememberSearchWithoutCost(qint64 product, QDate day, int criterion) {
    costlessFound_.searches.emplace(product, day, criterion);
}

// Compares the product alone: with (5, Monday, 1) and (5, Tuesday, 2) held, forgetting 5 drops
// both. What leaves costless_ here is not restored by takeBack().
void ReadAhead::forgetSearchesWithoutCost(qint64 product) {
    for (CostlessSearches* searches : {&costless_, &costlessFound_}) {
        std::erase_if(searches->searches, [product](const auto& search) { return std::get<0>(search) == product; });
    }
}

ReadAhead::CostlessSearches ReadAhead::costlessSearches(bool committed) const {
    CostlessSearches next = costless_;
    if (committed)
        next.searches.insert(costlessFound_.searches.begin(), costlessFound_.searches.end());
    return next;
}

void ReadAhead::takeBack() {
    // Clearing removes the keys too, so hasReadAhead() turns false, unlike after takeAhead() or
    // forgetAhead().
    ahead_.clear();
    costMovementsAhead_.clear();
    costlessFound_.searches.clear();
}

} // namespace noctar
