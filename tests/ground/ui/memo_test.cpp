/*
 * Checks a memo that keeps two generations of entries: when the current one is full it becomes the
 * older one, and asking for an older key carries it over without making it again.
 */
#include "ground/ui/memo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(Memo, ForgetsOnlyWhatWasNotAskedForSinceItLastFilled) {
    ui::Memo<int, int> memo(3);
    QList<int> made;
    const auto ask = [&](int key) {
        return memo(key, [&] {
            made << key;
            return key * 10;
        });
    };
    for (const int key : {1, 2, 3})
        EXPECT_EQ(ask(key), key * 10);
    EXPECT_EQ(made, QList<int>({1, 2, 3}));

    ask(4); // full: 1, 2 and 3 are kept as older
    EXPECT_EQ(ask(1), 10);
    ask(5);
    // The current generation held 4, 1 and 5, so those become older, and 2 has to be made a second
    // time below.
    ask(6); // full again: 2 and 3 were not asked for meanwhile
    EXPECT_EQ(ask(1), 10);
    EXPECT_EQ(ask(4), 40);
    EXPECT_EQ(ask(2), 20);
    EXPECT_EQ(made, QList<int>({1, 2, 3, 4, 5, 6, 2}));
}

TEST(Memo, FreesWhatItForgotOneEntryACall) {
    ui::Memo<int, std::shared_ptr<int>> memo(4);
    const auto ask = [&](int key) { return memo(key, [key] { return std::make_shared<int>(key); }); };
    // Weak pointers watch the values without keeping them alive.
    std::vector<std::weak_ptr<int>> first;
    for (const int key : {1, 2, 3, 4})
        first.push_back(ask(key));
    for (const int key : {5, 6, 7, 8}) // 1 to 4 are older, and not asked for again
        ask(key);
    const auto freed = [&] { return std::ranges::count_if(first, [](const auto& value) { return value.expired(); }); };
    EXPECT_EQ(freed(), 0);
    for (const int key : {9, 10, 11, 12}) {
        ask(key);
        // Key 9 frees one value and key 12 the fourth.
        EXPECT_EQ(freed(), key - 8);
    }
}

} // namespace
