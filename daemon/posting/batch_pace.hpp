#pragma once
#include "ground/core/clock.hpp"
#include "schema/document_key.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

// How a run of postings paces its batches: how far each reads ahead, and how long each lasts.
namespace noctar {

/// The sales that the posting is told that it will be given next, in their order, and how many of them a reading ahead
/// reads for: twice as many as the batch before posted, and twice as many as the reading before in the batch. Beside a
/// till that waits for SQLite's file a batch may end early, and a reading that grows with what the batches post does
/// not keep the till waiting for rows read for sales that a later batch reads again.
class ExpectedSales {
public:
    explicit ExpectedSales(std::size_t most) : most_(most), readsFor_(most) {}

    void expect(std::vector<DocumentKey> sales) {
        sales_ = std::move(sales);
        next_ = 0;
    }
    /// The sale being posted now: the next one expected, or one given otherwise, which drops them.
    void given(const DocumentKey& sale) {
        if (next_ < sales_.size() && sales_[next_] == sale)
            ++next_;
        else
            expect({});
    }
    /// When `sale` is the one being posted as expected, it and those expected after it, as many as `room` and the
    /// reading's own reach; none otherwise.
    std::span<const DocumentKey> toReadAhead(const DocumentKey& sale, std::size_t room) {
        if (next_ == 0 || sales_[next_ - 1] != sale)
            return {};
        const std::size_t from = next_ - 1;
        const std::size_t count = std::min({room, readsFor_, sales_.size() - from});
        readsFor_ = std::min(2 * readsFor_, most_);
        return std::span(sales_).subspan(from, count);
    }
    /// A batch has committed with this many sales.
    void batchPosted(std::size_t sales) { readsFor_ = std::min(2 * std::max<std::size_t>(sales, 1), most_); }

private:
    std::size_t most_;
    std::vector<DocumentKey> sales_;
    std::size_t next_ = 0; ///< in `sales_`: the one before it is being posted
    std::size_t readsFor_;
};

/// When the open batch began and is due to end, and when the last one that no waiting writer cut short ended, on the
/// context's clock's steady count.
class BatchTimes {
public:
    void began(Clock::Duration now, std::chrono::milliseconds longest) {
        began_ = now;
        ends_ = now + longest;
    }
    [[nodiscard]] bool hasLasted(Clock::Duration now) const { return now >= ends_; }
    /// Whether the open batch is owed a whole run: the last one that ran whole ended at least `every` before it began.
    [[nodiscard]] bool isOwedWhole(std::chrono::milliseconds every) const {
        return !lastWhole_ || began_ - *lastWhole_ >= every;
    }
    void endedWhole(Clock::Duration now) { lastWhole_ = now; }

private:
    Clock::Duration began_{};
    Clock::Duration ends_{};
    std::optional<Clock::Duration> lastWhole_;
};

} // namespace noctar
