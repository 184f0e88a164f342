#include "shared/ui/memo.hpp"

#include <gtest/gtest.h>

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
    ask(6); // full again: 2 and 3 were not asked for meanwhile
    EXPECT_EQ(ask(1), 10);
    EXPECT_EQ(ask(4), 40);
    EXPECT_EQ(ask(2), 20);
    EXPECT_EQ(made, QList<int>({1, 2, 3, 4, 5, 6, 2}));
}

} // namespace
