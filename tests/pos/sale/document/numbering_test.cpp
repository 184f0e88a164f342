/*
 * Checks that document numbers come from the valid ranges in order, that a document gets its
 * number with its first stored line, and that tills drawing at the same time neither share nor
 * skip one. The first tests draw in one process; the last starts real child processes, since only
 * separate connections compete for the range as tills do.
 */
#include "pos/sale/document/numbering.hpp"

#include "tests/support/child_process.hpp"
#include "tests/support/shop/shop_test.hpp"
#include "tools/sales/stored_sale.hpp"

#include <list>
#include <numeric>

namespace pos {
namespace {

using SaleNumbering = ShopTest;

TEST_F(SaleNumbering, UsesUpTheOldestValidRangeAndThenStartsTheNextAtItsFirstNumber) {
    shop.withoutRanges("TICK");
    shop.range("TICK", today.addDays(-30)).series("EX").until(today.addDays(-1));
    shop.range("TICK", today.addDays(-20)).series("AB").numbers(1, 50).lastUsed(49).until(today);
    // Nothing has been used, and the next number is the range's first, 1001, rather than the last
    // used plus one. One draw then empties it.
    shop.range("TICK", today).series("AC").numbers(1001, 1001).lastUsed(0);
    shop.range("TICK", today.addDays(1)).series("FU");
    // Valid today, but for branch 2, so the third draw for branch 1 finds nothing.
    shop.range("TICK", today, 2);

    EXPECT_EQ(drawNumber(context, "TICK", 1, db::Durability::Redoable), (DocumentKey{"TICKAB", 50}));
    EXPECT_EQ(drawNumber(context, "TICK", 1, db::Durability::Redoable), (DocumentKey{"TICKAC", 1001}));
    EXPECT_EQ(drawNumber(context, "TICK", 1, db::Durability::Redoable), std::nullopt);
}

TEST_F(SaleNumbering, TheFirstLineNumbersTheDocumentAndWithoutANumberNothingIsStored) {
    OpenDocument ticket{{"TICK"}, 1};
    ASSERT_TRUE(appendLine(context, ticket, {.product = 100}));
    ASSERT_TRUE(appendLine(context, ticket, {.product = 200}));
    EXPECT_EQ(ticket.key, (DocumentKey{"TICKAA", 1}));
    EXPECT_EQ(linesOf(context, ticket.key).at(1).number, 2);

    // A document holds at most 999 lines, so the next one is refused.
    ticket.lastLine = 999;
    EXPECT_FALSE(appendLine(context, ticket, {.product = 300}));

    shop.withoutRanges("PEDI");
    OpenDocument order{{"PEDI"}, 1};
    EXPECT_FALSE(appendLine(context, order, {.product = 100}));
    // The failed draw must leave the key without a number, as it was.
    EXPECT_EQ(order.key, DocumentKey{"PEDI"});
    EXPECT_EQ(db.from(KVENTA1).count(), 2);
}

TEST_F(SaleNumbering, EightTillsDrawingAtOnceNeverShareOrSkipANumber) {
    constexpr int tillCount = 8;
    constexpr int drawsPerTill = 40;
    // 320 draws against 150 numbers make the tills cross into the second range while they compete.
    shop.range("TICK").numbers(1, 150);
    shop.range("TICK", today).numbers(151, 1000);

    // A list never moves its elements as it grows, so the running children stay where they are.
    std::list<ChildProcess> tills;
    for (int i = 0; i < tillCount; ++i) {
        tills.emplace_back([&](const Channel& test) {
            // Each child opens its own connection, because one inherited from the parent cannot be
            // shared between processes.
            db::Database connection(scratch.source());
            Context own{connection, clock, settings, person, printer, random, "CAJA"};
            test.send("ready");
            // Waits for the word that goes out once all tills are connected; otherwise the first
            // could finish before the last began.
            test.receive();
            for (int draw = 0; draw < drawsPerTill; ++draw)
                test.send(QString::number(
                    drawNumber(own, "TICK", 1, db::Durability::Redoable).value_or(DocumentKey{}).number));
        });
        ASSERT_EQ(tills.back().receive(), "ready");
    }
    for (const ChildProcess& till : tills)
        till.send("go");

    std::vector<int> drawn;
    for (ChildProcess& till : tills) {
        for (int draw = 0; draw < drawsPerTill; ++draw)
            drawn.push_back(till.receive().toInt());
        EXPECT_TRUE(till.succeeded());
    }
    std::vector<int> everyNumber(std::size_t{tillCount} * drawsPerTill);
    std::iota(everyNumber.begin(), everyNumber.end(), 1);
    std::ranges::sort(drawn);
    // Sorted, the numbers must be exactly 1 to 320, so a repeated number and a gap both show.
    EXPECT_EQ(drawn, everyNumber);
}

} // namespace
} // namespace pos
