#pragma once
#include "daemon/posting/posting_batch.hpp"
#include "ground/db/database.hpp"

#include <type_traits>

/// A batch of postings as the daemon opens one, for a test to write through its memory as the daemon does: what the
/// postings keep for the batch's end is written, and the transaction committed, by end(). A batch left without it is
/// taken back.
class TestBatch {
public:
    explicit TestBatch(Context& context, noctar::MissingPriceSource missingPrices = {})
        : transaction_(context.db), batch_(context, std::move(missingPrices)) {}

    noctar::BatchMemory& memory() { return batch_.memory; }
    noctar::OpenEntries& entries() { return batch_.entries; }

    void end() {
        batch_.store();
        transaction_.commit();
    }

private:
    db::Transaction transaction_;
    noctar::PostingBatch batch_;
};

/// Runs `post` with the memory of a batch of its own, which it ends, and gives what `post` gives.
template <class Post>
auto inBatch(Context& context, Post&& post) {
    TestBatch batch(context);
    if constexpr (std::is_void_v<std::invoke_result_t<Post, noctar::BatchMemory&>>) {
        post(batch.memory());
        batch.end();
    } else {
        auto result = post(batch.memory());
        batch.end();
        return result;
    }
}
