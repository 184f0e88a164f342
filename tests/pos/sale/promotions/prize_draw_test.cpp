/*
 * Checks the draw that a recorded ticket takes part in: which prize promotions admit it, how much
 * of its total counts, and what it wins. enterPrizePromotions goes through the promotions, writes
 * the awards to PRAPOS, advances the counters of the prize lines in PREPOS and returns the wins.
 * The tests compare these three results, since an award can be stored without a win being
 * returned. The stock persists between the tickets of a test, so later draws meet what earlier
 * ones left. The last test draws from several processes at once against the same database.
 */
#include "pos/sale/promotions/prize_draw.hpp"

#include "pos/sale/promotions/qualifying_total.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

#include <list>

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

constexpr qint64 yerba = 100; // family 1, subfamily 1
constexpr qint64 wine = 200;  // family 2, subfamily 5

struct PrizeDraw : TillTest {
    PrizeDraw() {
        shop.product(yerba);
        shop.product(wine).in(2, 5);
    }

    StoredSale sale() { return {till, till.session}; }
    // The line carries no VAT rate, so the ticket's total is exactly the amount given, and the
    // tests can aim at a floor to the cent. Lines made with sells() do add 22 %.
    DocumentKey ticketOf(Decimal total) { return sale().line({.product = yerba, .price = total}).recorded(); }

    std::vector<int> promotionsWonBy(const DocumentKey& ticket) {
        std::vector<int> numbers;
        for (const Win& win : enterPrizePromotions(till, ticket))
            numbers.push_back(win.promotion);
        return numbers;
    }

    /// As "promotion/line count amount".
    QStringList awardsTo(const DocumentKey& ticket) {
        QStringList texts;
        for (const db::Row& row : db.from(PRAPOS).where(PRAPOS.PromDNro == ticket.number).orderByKey().all()) {
            texts << QString("%1/%2 %3 %4")
                         .arg(row[PRAPOS.PromNro])
                         .arg(row[PRAPOS.PromLin])
                         .arg(row[PRAPOS.PromLiCant])
                         .arg(row[PRAPOS.PromLiReal].format(2));
        }
        return texts;
    }

    QStringList drawFor(Decimal total) {
        const DocumentKey ticket = ticketOf(total);
        enterPrizePromotions(till, ticket);
        return awardsTo(ticket);
    }

    // How many of each prize line have been handed out, in key order over all promotions.
    std::vector<int> counters() { return db.from(PREPOS).orderByKey().values(PREPOS.PromLiAsig); }
};

TEST_F(PrizeDraw, TheQualifyingTotalIsInPesosWithVatOverTheLinesInRange) {
    // 122 less 10 % and 5 %, and 2 % more, is 106.3962 a unit: 3 of them are 319.19
    const SaleLine discounted{.product = yerba,
                              .quantity = 3,
                              .price = 100,
                              .vatRate = 22,
                              .bonus = 10,
                              .profile = 3,
                              .discount = 5,
                              .surcharge = 2};
    StoredSale stored = sale().line(discounted).sells(wine, 1, 10, dollarCurrency); // 12.20 x 41 = 500.20
    // Each of these would add 1000 if it counted.
    for (const LineKind kind : {LineKind::Gift, LineKind::Voided, LineKind::Omitted})
        stored.line({.kind = kind, .product = yerba, .price = 1000});
    // The rounding line does count: 319.19 + 500.20 - 0.30 = 819.09. Once a filter is set it drops
    // out, along with the other lines that do not match.
    stored.line({.kind = LineKind::Rounding, .product = 999, .price = -0.3_dec});
    SaleHeader ticket = storedHeader(till, stored.recorded());

    int number = 0;
    const auto promotion = [&] { return shop.prizePromotion(++number, PrizeKind::Coupons); };
    // The parameter is unused, but passing the promotion in stores it and raises number before the
    // lookup, so each check measures the promotion just made.
    const auto totalUnder = [&](const auto& /*latest*/) {
        return qualifyingTotal(till, *db.find(PROPOS, number), ticket).total;
    };
    EXPECT_EQ(totalUnder(promotion()), 819.09_dec);
    EXPECT_EQ(totalUnder(promotion().only(PROPOS.PromFami, "1")), 319.19_dec);
    EXPECT_EQ(totalUnder(promotion().only(PROPOS.PromSFam, "2-5")), 500.2_dec);
    EXPECT_EQ(totalUnder(promotion().only(PROPOS.PromProd, "7,200")), 500.2_dec);
    // The discounted line has profile 3, which lies within the range; the wine, with no profile
    // given, does not.
    EXPECT_EQ(totalUnder(promotion().only(PROPOS.PromPlaz, "1-998")), 319.19_dec);
    // A filter that cannot be read as numbers matches no line, rather than letting all of them
    // through.
    EXPECT_EQ(totalUnder(promotion().set(PROPOS.PromFami, "NADIE")), 0);

    // With a selling rate of 0 the dollar line adds nothing: 319.19 - 0.30 = 318.89.
    db.from(COTIZA).update({{COTIZA.MoneIndice, Decimal(0)}});
    EXPECT_EQ(totalUnder(promotion()), 318.89_dec) << "no selling rate today";
    // A ticket that has an owner document has no qualifying total at all.
    ticket.owner = {"OCOB", 5};
    EXPECT_EQ(totalUnder(promotion()), 0);
}

TEST_F(PrizeDraw, TriesThePromotionsThatAdmitTheTicketInTheOrderInWhichTheyEnd) {
    const auto coupons = [&](int number) { return shop.prizePromotion(number, PrizeKind::Coupons); };
    // The clock stands at Monday 10:00. Days are counted from Sunday as 1, so Monday is 2, and the
    // end of the hours is included.
    coupons(1).only(PROPOS.PromPoli, "7").only(PROPOS.PromDias, "2").only(PROPOS.PromHoras, "08:00-10:00");
    coupons(2).set(PROPOS.PromFchFin, today);
    coupons(3).only(PROPOS.PromPoli, "0-6");
    coupons(4).only(PROPOS.PromDias, "1,3-7");
    coupons(5).only(PROPOS.PromHoras, "10:01-23:59");
    // A range with an open end admits no day, though Monday would lie after its start.
    coupons(6).only(PROPOS.PromDias, "1-");
    coupons(7).set(PROPOS.PromActiva, PromotionSwitch::Off);
    coupons(8).set(PROPOS.PromFchIni, today.addDays(1));
    coupons(9).set(PROPOS.PromFchFin, today.addDays(-1));
    coupons(10).set(PROPOS.SucuCod, 2);
    coupons(11).chance(0);
    shop.customer(500).policy(7);

    // Promotion 2 ends today and therefore comes first. Customer 500 has policy 7, which admits
    // promotion 1 and rules out 3.
    EXPECT_THAT(promotionsWonBy(sale().to(500).sells(yerba, 1, 100).recorded()), ElementsAre(2, 1));
    // Customer 404 is not stored and counts as having a policy within 0-6, so promotion 3 takes
    // the place of 1.
    EXPECT_THAT(promotionsWonBy(sale().to(404).sells(yerba, 1, 100).recorded()), ElementsAre(2, 3));
    EXPECT_THAT(promotionsWonBy(ticketOf(0)), IsEmpty());
}

TEST_F(PrizeDraw, WinsAsOftenAsItsChanceSays) {
    shop.prizePromotion(1, PrizeKind::Accrual).chance("0.25");
    const DocumentKey ticket = ticketOf(100);
    int wins = 0;
    for (int draw = 0; draw < 400; ++draw)
        wins += enterPrizePromotions(till, ticket).empty() ? 0 : 1;
    // 400 draws at 0.25 should win 100 times, with a standard deviation of about 8.7. The margin
    // of 25 is nearly three of these, so a correct draw seldom falls outside.
    EXPECT_NEAR(wins, 100, 25);
}

TEST_F(PrizeDraw, CouponsAreCountedFromTheFloorAndTakeNoStock) {
    // The floor of 100 earns one coupon and each full 50 above it one more: 249.99 gives 3 and 250
    // gives 4. The space before MAYO is trimmed in the win.
    shop.prizePromotion(1, PrizeKind::Coupons).from(100, 50).set(PROPOS.PromFmt, " MAYO").prize("VIAJE", 1);

    EXPECT_THAT(drawFor(99.99_dec), IsEmpty());
    EXPECT_THAT(drawFor(100), ElementsAre("1/0 1 100.00"));
    EXPECT_THAT(drawFor(249.99_dec), ElementsAre("1/0 3 249.99"));
    EXPECT_THAT(enterPrizePromotions(till, ticketOf(250)), ElementsAre(FieldsAre(1, PrizeKind::Coupons, "MAYO", 4)));
    EXPECT_THAT(counters(), ElementsAre(0));
}

TEST_F(PrizeDraw, PrizesComeLineByLineWhileTheStockLasts) {
    // A kind without a rule of its own is handled as prizes from stock.
    shop.prizePromotion(1, PrizeKind{'Z'})
        .from(100, 100)
        .prize("MATE", 2)
        .prize("NADA", 0)
        .prize("TERMO", 5)
        .prize("BOLSO", 1);

    const DocumentKey first = ticketOf(400);
    EXPECT_THAT(enterPrizePromotions(till, first), ElementsAre(testing::Field(&Win::coupons, 1)));
    // 400 earns four prizes: the two MATE there are, none from the empty line, and two TERMO.
    EXPECT_THAT(awardsTo(first), ElementsAre("1/1 2 0.00", "1/3 2 0.00"));
    enterPrizePromotions(till, first);
    EXPECT_THAT(counters(), ElementsAre(2, 0, 2, 0)) << "drawing again takes nothing more";

    // Six are earned, but three TERMO and one BOLSO are left, so four are awarded. With the stock
    // used up, the next ticket wins nothing.
    EXPECT_THAT(drawFor(600), ElementsAre("1/3 3 0.00", "1/4 1 0.00"));
    EXPECT_THAT(counters(), ElementsAre(2, 0, 5, 1));
    EXPECT_THAT(promotionsWonBy(ticketOf(600)), IsEmpty());
}

TEST_F(PrizeDraw, AmountPrizesShareTheTotalInSlices) {
    const auto upTo = [](Decimal amount) { return std::vector<db::Assignment>{{PREPOS.PromLiMax, amount}}; };
    shop.prizePromotion(1, PrizeKind::Amount).from(50, 50).prize("VALE", 4, upTo(100)).prize("VALE", 9, upTo(30));

    // 250 is split into slices of at most 100: 100, 100 and 50, which takes three of the four.
    // Nothing remains for the second line, yet its row is stored with zeros.
    EXPECT_THAT(drawFor(250), ElementsAre("1/1 3 250.00", "1/2 0 0.00"));
    // One slice of 100 is left on the first line. The other 100 goes to the second in three slices
    // of 30, and the last 10 is not awarded.
    EXPECT_THAT(drawFor(200), ElementsAre("1/1 1 100.00", "1/2 3 90.00"));
    EXPECT_THAT(counters(), ElementsAre(4, 3));
}

TEST_F(PrizeDraw, EveryQualifyingLineAccruesEvenUnderTheFloor) {
    const auto percent = [](Decimal rate) { return std::vector<db::Assignment>{{PREPOS.PromLiDto, rate}}; };
    // The ticket comes to 366 with VAT, below the floor of 1000. It still accrues 5 % and 10 % of
    // that, 18.30 and 36.60, but no win is returned. Line B has no percentage and stores nothing,
    // and the stock counters do not move.
    shop.prizePromotion(1, PrizeKind::Accrual)
        .from(1000)
        .prize("A", 0, percent(5))
        .prize("B", 9)
        .prize("C", 0, percent(10));
    // No line of the ticket is in family 9, so this promotion stores no award.
    shop.prizePromotion(2, PrizeKind::Accrual).only(PROPOS.PromFami, "9").prize("A", 0, percent(5));
    const DocumentKey ticket = sale().sells(wine, 1, 100).sells(yerba, 2, 100).recorded();

    EXPECT_THAT(promotionsWonBy(ticket), IsEmpty());
    EXPECT_THAT(awardsTo(ticket), ElementsAre("1/1 2 18.30", "1/3 2 36.60"));
    EXPECT_THAT(counters(), testing::Each(0));
}

TEST_F(PrizeDraw, TillsDrawingAtOnceNeverAwardMoreThanTheStock) {
    constexpr int tills = 4;
    constexpr int ticketsEach = 12;
    shop.prizePromotion(1, PrizeKind::Direct).from(100, 100).prize("MATE", 31).prize("TERMO", 44);

    // A list leaves its elements in place as it grows, so a running process is not moved.
    std::list<ChildProcess> others;
    for (int started = 0; started < tills; ++started) {
        std::vector<DocumentKey> tickets(ticketsEach);
        std::ranges::generate(tickets, [&] { return ticketOf(200); }); // two prizes each: 96 wanted of 75
        others.emplace_back([&](const Channel& test) {
            // Each process opens its own connection, so the draws compete in the database as
            // separate tills do.
            db::Database own(scratch.source());
            Context drawing{own, clock, settings, person, printer, random, "CAJA2"};
            // Each process reports that it is ready and then waits. The word to go is sent once
            // all four have started, so that their draws overlap.
            test.send("ready");
            test.receive();
            for (const DocumentKey& ticket : tickets)
                enterPrizePromotions(drawing, ticket);
        });
        ASSERT_EQ(others.back().receive(), "ready");
    }
    for (const ChildProcess& other : others)
        other.send("go");
    // All processes must have ended before the tables are read, or the sums could miss awards.
    for (ChildProcess& other : others)
        EXPECT_TRUE(other.succeeded());

    EXPECT_THAT(counters(), ElementsAre(31, 44));
    // The awards are summed besides the counters: if two tills had taken the same piece, the
    // counter could look right while the awards exceeded the stock.
    EXPECT_THAT(db.from(PRAPOS).groupBy(PRAPOS.PromLin).orderBy(PRAPOS.PromLin).values(db::sum(PRAPOS.PromLiCant)),
                ElementsAre(31, 44));
}

} // namespace
} // namespace pos
