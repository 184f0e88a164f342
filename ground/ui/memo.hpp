#pragma once
#include <QHash>
#include <utility>

namespace ui {

/// What a slow function made of the keys it was given last, for a thread to ask again.
///
/// It forgets a little at a time. Once it has taken in `generation` keys since it last forgot, it forgets those that it
/// took in before then, keeping any that were asked for again meanwhile. Forgetting everything at once would make the
/// paint after it lay out every text on the screen again: at a till, a scan several times as long as its neighbours.
///
/// What it forgets is freed one entry a call, while it takes in the next generation: freeing some 2,000 laid out texts
/// at once would make the scan that fills the memo one of a till's slowest.
template <class Key, class Value>
class Memo {
public:
    explicit Memo(qsizetype generation = 2000) : generation_(generation) {}
    Memo(const Memo&) = delete; // it holds a place in one of its own tables
    Memo& operator=(const Memo&) = delete;

    /// The reference lasts until the next call.
    template <class Make>
    const Value& operator()(const Key& key, const Make& make) {
        if (const auto known = recent_.constFind(key); known != recent_.cend())
            return *known;
        if (recent_.size() >= generation_) {
            forgotten_ = std::exchange(older_, std::exchange(recent_, {}));
            freeing_ = forgotten_.begin();
        }
        // A generation holds at most `generation` keys and the next fills in as many calls.
        if (freeing_ != forgotten_.end())
            freeing_ = forgotten_.erase(freeing_);
        const auto old = older_.constFind(key);
        return *recent_.insert(key, old != older_.cend() ? *old : make());
    }

private:
    qsizetype generation_;
    QHash<Key, Value> recent_;
    QHash<Key, Value> older_;
    QHash<Key, Value> forgotten_; ///< no longer found, and not yet freed
    typename QHash<Key, Value>::iterator freeing_ = forgotten_.end();
};

} // namespace ui
