#include "ground/core/growable_array.hpp"
#include "tests/support/printers.hpp"

namespace {

TEST(GrowableArray, GrowsByTensAsItIsWritten) {
    GrowableArray array(0, 3);
    EXPECT_THAT([&] { std::ignore = array.xget(2); },
                testing::ThrowsMessage<GrowableArray::Error>(testing::HasSubstr("Array dimensions: 1 x 3")));
    array.xassign(25, {"EFEC", 10});
    array.xaddto(25, 2, 5);
    EXPECT_EQ(array.rows(), 31);
    EXPECT_EQ(array.tope(), 25);
    EXPECT_EQ(array.xget(25, 2), 15);
    EXPECT_EQ(array.xget(31, 3), false);
    EXPECT_THROW(array.xaddto(1, 1, 5), GrowableArray::Error);
    EXPECT_EQ(array.xclone().tope(), 0);
}

TEST(GrowableArray, FindsExactlyAndSortsOnlyTheRowsAskedFor) {
    GrowableArray array;
    array.xcopy({{"EFECT", 1}, {"EFEC  ", 2}, {"CHEQ", 3}, {"AAAA", 4}});
    EXPECT_EQ(array.xfind("EFEC"), 0);
    EXPECT_EQ(array.xfind("EFEC", 1, 4), 2);
    array.xsort(1, 0);
    array.xsort(1, 3);
    array.xinscol(2);
    array.xdelcol(1);
    array.xcprow(1, 2);
    EXPECT_EQ(array.dump(), "01: N; 3; \n02: N; 3; \n03: N; 1; \n04: N; 4; \n");
}

} // namespace
