#include "daemon/batch/number_ranges.hpp"

#include "daemon/batch/kept_entries.hpp"
#include "schema/company.hpp"

namespace noctar {
namespace {

db::Database::Update reservationUpdate(Context& context, const DocumentKey& document) {
    return {context.db.from(LOGIN).key(context.workstation),
            {{LOGIN.WkstDTip, document.type}, {LOGIN.WkstDNro, document.number}}};
}

} // namespace

std::vector<numbering::Range>& NumberRanges::lockedRanges(const QString& type, int branch, QDate day) {
    auto [held, isNew] = lockedRanges_.try_emplace({type, branch, day});
    if (isNew) {
        held->second = numbering::validRanges(context_, type, branch, day, numbering::Access::Update);
        for (numbering::Range& range : held->second) {
            if (const auto counted = countedRanges_.find({range.type, range.branch, range.validFrom});
                counted != countedRanges_.end())
                range.lastUsed = counted->second;
        }
    }
    return held->second;
}

void NumberRanges::countNumber(numbering::Range& range, int number) {
    range.lastUsed = number;
    // The ranges asked for on another day may hold the same one.
    const RangeKey key{range.type, range.branch, range.validFrom};
    countedRanges_[key] = number;
    for (auto& [asked, ranges] : lockedRanges_) {
        for (numbering::Range& each : ranges) {
            if (RangeKey{each.type, each.branch, each.validFrom} == key)
                each.lastUsed = number;
        }
    }
}

void NumberRanges::reserveNumber(const DocumentKey& document) {
    reservation_ = document;
}

KnownNumbers& NumberRanges::knownNumbers(const QString& type) {
    auto [known, isNew] = knownNumbers_.try_emplace(type);
    // Whoever asks may add to it: kept once a sale, as the sale found it.
    if (kept_.knownNumbers.try_emplace(type).second && !isNew)
        kept_.knownNumbers[type] = known->second;
    return known->second;
}

std::vector<db::Database::Update> NumberRanges::changes() const {
    std::vector<db::Database::Update> updates;
    for (const auto& [range, number] : countedRanges_) {
        const auto& [type, branch, validFrom] = range;
        updates.push_back(
            numbering::lastUsedUpdate(context_, {.type = type, .branch = branch, .validFrom = validFrom}, number));
    }
    if (reservation_)
        updates.push_back(reservationUpdate(context_, *reservation_));
    return updates;
}

void NumberRanges::stored() {
    countedRanges_.clear();
    reservation_.reset();
}

void NumberRanges::keep() {
    kept_ = {.lockedRanges = lockedRanges_,
             .countedRanges = countedRanges_,
             .reservation = reservation_,
             .knownNumbers = {}};
}

// What the sale changed of the counters and the reservation had not been written, and a range that it locked first it
// no longer holds. The numbers that it drew are free again, and a page of stored numbers that it read may show one
// that it stored: what the batch knows of the numbers is as the sale found it.
void NumberRanges::takeBack() {
    lockedRanges_ = std::move(kept_.lockedRanges);
    countedRanges_ = std::move(kept_.countedRanges);
    reservation_ = std::move(kept_.reservation);
    restoreKept(knownNumbers_, kept_.knownNumbers);
    kept_ = {};
}

} // namespace noctar
