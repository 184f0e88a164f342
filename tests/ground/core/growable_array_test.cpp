#include "ground/core/growable_array.hpp"
#include "tests/support/printers.hpp"

namespace {

TEST(GrowableArray, GrowsByTensAsItIsWritten) {
    GrowableArray array(0, 3);
    EXPECT_THAT([&] { std::ignore = array.valueAt(2); },
                testing::ThrowsMessage<GrowableArray::Error>(testing::HasSubstr("Array dimensions: 1 x 3")));
    array.assignRow(25, {"EFEC", 10});
    array.addToCell(25, 2, 5);
    EXPECT_EQ(array.rows(), 31);
    EXPECT_EQ(array.highestRow(), 25);
    EXPECT_EQ(array.valueAt(25, 2), 15);
    EXPECT_EQ(array.valueAt(31, 3), false);
    EXPECT_THROW(array.addToCell(1, 1, 5), GrowableArray::Error);
    EXPECT_EQ(array.withNoRowsWritten().highestRow(), 0);
}

TEST(GrowableArray, FindsExactlyAndSortsOnlyTheRowsAskedFor) {
    GrowableArray array;
    array.copyCells({{"EFECT", 1}, {"EFEC  ", 2}, {"CHEQ", 3}, {"AAAA", 4}});
    EXPECT_EQ(array.findRow("EFEC"), 0);
    EXPECT_EQ(array.findRow("EFEC", 1, 4), 2);
    array.sortRows(1, 0);
    array.sortRows(1, 3);
    array.insertColumn(2);
    array.deleteColumn(1);
    array.copyRow(1, 2);
    EXPECT_EQ(array.dump(), "01: N; 3; \n02: N; 3; \n03: N; 1; \n04: N; 4; \n");
}

TEST(GrowableArray, SeesCopiedRowsOnceTheyAreCountedAsWritten) {
    GrowableArray array;
    array.copyCells({{"EFEC", 1}, {"CHEQ", 2}, {"TARJ", 3}});
    EXPECT_EQ(array.findRow("CHEQ"), 0) << "nothing counts as written after a copy";
    array.setHighestRow(3);
    EXPECT_EQ(array.findRow("CHEQ"), 2);
    array.setHighestRow(1);
    EXPECT_EQ(array.findRow("CHEQ"), 0) << "the mark may also come down";
    EXPECT_EQ(array.rows(), 3);
}

} // namespace
