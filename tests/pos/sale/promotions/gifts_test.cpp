/*
 * Checks which gift lines a ticket earns and what they take over from the line that earned them.
 * Lines are appended to an open ticket, then addGiftLines goes through them, applies the
 * promotions in force for each product and appends the gifts to the same ticket. The fixture reads
 * the ticket back from the database and reports what was added. The ticket stays in the fixture,
 * so a test can look at the stored gifts afterwards.
 */
#include "pos/sale/promotions/gifts.hpp"

#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Gifts : TillTest {
    /// Rings the lines up on a new ticket, and tells what they earn.
    QStringList earnedBy(const SaleLines& lines, int currency = nationalCurrency) {
        // A fresh ticket for each call keeps the lines and gifts of an earlier one out of the
        // answer.
        ticket = {{"TICK"}, seed::mainBranch};
        for (const SaleLine& line : lines)
            EXPECT_TRUE(appendLine(till, ticket, line));
        addGiftLines(till, ticket, currency, clock.now());

        QStringList gifts;
        for (const SaleLine& line : linesOf(till, ticket.key)) {
            // Lines are numbered from 1 in the order of appending, so a number beyond those rung
            // up marks a gift.
            if (line.number > std::ssize(lines))
                gifts << QString("%1 of %2").arg(line.quantity.format(1)).arg(line.product);
        }
        return gifts;
    }

    static SaleLine yerba(Decimal quantity, LineKind kind = LineKind::Sale) {
        return {.kind = kind, .product = 100, .quantity = quantity, .price = 80, .promotable = true};
    }

    OpenDocument ticket;
};

TEST_F(Gifts, ComeByWholeBatchesWithinTheQuantityWindow) {
    // The first gift is 1.5 for every full 3 bought, for quantities from 1 to 9: 8.9 holds two
    // batches and earns 3, and 9 holds three and earns 4.5. At 9 the second gift applies too, one
    // for each unit up to 10. A batch size of 0 gives nothing.
    shop.promotion(100, "X").gives("1.5", 200, 3, 1, 9).gives(1, 201, 1, 9, 10).gives(1, 202, 0);

    // Two lines of 2 would make a batch together, but each line is reckoned by itself. A returned
    // quantity earns nothing, and 11 is above both windows.
    EXPECT_THAT(earnedBy({yerba(2), yerba(2), yerba(-3), yerba(11)}), IsEmpty());
    EXPECT_THAT(earnedBy({yerba(3), yerba(8.9_dec)}), ElementsAre("1.5 of 200", "3.0 of 200"));
    EXPECT_THAT(earnedBy({yerba(9), yerba(10)}), ElementsAre("4.5 of 200", "9.0 of 201", "10.0 of 201"));
}

TEST_F(Gifts, ComeOnlyFromPromotableLinesAndPromotionsInForce) {
    // The last day still counts. P and X are in force together and both give, so the first
    // promotion found does not shut out the next.
    shop.promotion(100, "P").gives(1, 200, 1).set(KPRX.kPrxFinal, today);
    shop.promotion(100, "X").gives(1, 201, 1);
    shop.promotion(100, "LATE").gives(1, 202, 1).hours(18, 20);
    shop.promotion(100, "OVER").gives(1, 203, 1).set(KPRX.kPrxFinal, today.addDays(-1));
    shop.promotion(100, "USD").gives(1, 204, 1).set(KPRX.kPrxMoneda, dollarCurrency);
    SaleLine excluded = yerba(1);
    excluded.promotable = false;

    // A referenced line earns like a sale. Excluded, voided and gift lines do not, so a gift
    // cannot earn another gift.
    EXPECT_THAT(earnedBy({yerba(1, LineKind::Referenced)}), ElementsAre("1.0 of 200", "1.0 of 201"));
    EXPECT_THAT(earnedBy({yerba(1)}, dollarCurrency), ElementsAre("1.0 of 204"));
    EXPECT_THAT(earnedBy({excluded, yerba(1, LineKind::Voided), yerba(1, LineKind::Gift)}), IsEmpty());
}

TEST_F(Gifts, AreFreeCashLinesThatTakeAfterTheLineThatEarnedThem) {
    shop.promotion(100).gives(1, 200, 1);
    SaleLine earner = yerba(1);
    earner.currency = dollarCurrency;
    earner.vatRate = earner.bonus = earner.discount = earner.surcharge = 10;
    earner.profile = earner.vendor = earner.priceList = 3;
    earner.source = {"PEDIAA", 8};
    earner.service = {.waiter = 4, .table = 12};
    earner.reference = "LOTE 7";

    earnedBy({earner});

    EXPECT_EQ(ticket.lastLine, 2);
    const SaleLine gift = linesOf(till, ticket.key).back();
    // In order: price, quantity, VAT rate, bonus, discount, surcharge. The VAT rate of 10 is kept,
    // while the earner's three adjustments are reset to 0.
    EXPECT_THAT(gift.value(), testing::FieldsAre(0, 1, 10, 0, 0, 0));
    // Profile and vendor are not inherited: the gift is a cash line without a vendor, although the
    // earner has 3 for both.
    EXPECT_EQ(std::tie(gift.kind, gift.profile, gift.vendor), std::tuple(LineKind::Gift, cashProfile, 0));
    EXPECT_EQ(std::tie(gift.currency, gift.priceList, gift.reference),
              std::tie(earner.currency, earner.priceList, earner.reference));
    EXPECT_TRUE(gift.source == earner.source && gift.service == earner.service);
}

TEST_F(Gifts, BearTheirOwnVatInTheEarnersListElseTheEarnersRate) {
    // Product 200 has a rate of its own in the earner's list. Product 201 is not in that list and
    // takes the earner's 22.
    shop.product(200).inList(seed::pesoList).price(5).vat(10);
    shop.promotion(100).gives(1, 200, 1).gives(1, 201, 1);
    SaleLine earner = yerba(1);
    earner.vatRate = 22;
    earner.priceList = seed::pesoList;

    earnedBy({earner});

    const SaleLines lines = linesOf(till, ticket.key);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].product, 200);
    EXPECT_EQ(lines[1].vatRate, 10);
    EXPECT_EQ(lines[2].vatRate, 22) << "not in the list";
}

} // namespace
} // namespace pos
