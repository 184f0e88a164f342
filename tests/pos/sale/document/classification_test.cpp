/*
 * Checks the questions asked about a sale as a whole, namely whether it is all voided, all
 * collections or a return and whether it needs a collection receipt, from short strings that stand
 * for its lines.
 */
#include "pos/sale/document/classification.hpp"

#include <gtest/gtest.h>

namespace pos {
namespace {

/// One line for each letter; "v" is goods taken back and "0" goods of quantity 0.
SaleLines linesLike(std::string_view kinds) {
    SaleLines lines;
    for (const char kind : kinds) {
        // These two letters set only the quantity and leave the kind at its default; the rest are
        // the kind's own value.
        if (kind == 'v' || kind == '0')
            lines.push_back({.quantity = kind == 'v' ? -1 : 0});
        else
            lines.push_back({.kind = static_cast<LineKind>(kind)});
    }
    return lines;
}

TEST(SaleClassification, GoesByTheKindsOfItsLines) {
    struct Case {
        const char* kinds;
        bool allVoided, onlyCollections, isReturn, needsReceipt;
    };
    // Voided lines are passed over: CIA is still only collections. An empty sale counts as voided
    // and as collections, yet needs no receipt. A return may have other kinds beside it, as in
    // vvCX, but one line of goods sold or of quantity 0 ends it.
    for (const Case& each : {Case{"", true, true, false, false},
                             {"AA", true, true, false, false},
                             {"AV", false, false, false, false},
                             {"CIA", false, true, false, true},
                             {"M", false, false, false, true},
                             {"vvCX", false, false, true, true},
                             {"v0", false, false, false, false},
                             {"vV", false, false, false, false}}) {
        SCOPED_TRACE(each.kinds);
        const SaleLines lines = linesLike(each.kinds);
        EXPECT_EQ(isWhollyVoided(lines), each.allVoided);
        EXPECT_EQ(isOnlyCollections(lines), each.onlyCollections);
        EXPECT_EQ(isWholeReturn(lines), each.isReturn);
        EXPECT_EQ(printsCollectionReceipt(lines), each.needsReceipt);
    }
}

} // namespace
} // namespace pos
