#pragma once
#include <QHash>
#include <utility>

namespace ui {

/// What a slow function made of the keys it was given last, for a thread to ask again.
///
/// It forgets a little at a time. Once it has taken in `generation` keys since it last forgot, it forgets those that it
/// took in before then, keeping any that were asked for again meanwhile. Forgetting everything at once made the paint
/// after it lay out every text on the screen again: at a till, a scan several times as long as its neighbours.
template <class Key, class Value>
class Memo {
public:
    explicit Memo(qsizetype generation = 2000) : generation_(generation) {}

    /// The reference lasts until the next call.
    template <class Make>
    const Value& operator()(const Key& key, const Make& make) {
        if (const auto known = recent_.constFind(key); known != recent_.cend())
            return *known;
        if (recent_.size() >= generation_)
            older_ = std::exchange(recent_, {});
        const auto old = older_.constFind(key);
        return *recent_.insert(key, old != older_.cend() ? *old : make());
    }

private:
    qsizetype generation_;
    QHash<Key, Value> recent_;
    QHash<Key, Value> older_;
};

} // namespace ui
