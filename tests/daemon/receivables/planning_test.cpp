/*
 * Checks how invoice lines become dated instalments: first the date rules alone, through dueDate,
 * then whole plans, which planDueDates makes in a batch and the tests read back from VENCIM.
 */
#include "daemon/receivables/planning.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

TEST(DueDates, FollowTheTermType) {
    // Thirty days count as a calendar month, cut to its last day: 45 days from 10 March are a
    // month and 15 days, 25 April. FixedDay takes the days as a day of the month, and ByClosing
    // moves an invoice issued after the 20th to the next month's end.
    const struct {
        TermType type;
        QDate issued;
        int days;
        QDate due;
    } cases[] = {
        {TermType::FromInvoiceDate, {2026, 1, 31}, 30, {2026, 2, 28}},
        {TermType::None, {2026, 3, 10}, 45, {2026, 4, 25}},
        {TermType::MonthEnd, {2026, 3, 10}, 45, {2026, 4, 30}},
        {TermType::FixedDay, {2026, 3, 5}, 10, {2026, 3, 10}},
        {TermType::FixedDay, {2026, 3, 15}, 10, {2026, 4, 10}},
        {TermType::FixedDay, {2026, 3, 15}, 0, {2026, 3, 15}},
        {TermType::ByClosing, {2026, 3, 20}, 0, {2026, 3, 31}},
        {TermType::ByClosing, {2026, 3, 21}, 0, {2026, 4, 30}},
        {TermType::ByClosing, {2026, 3, 10}, 30, {2026, 4, 30}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(dueDate(each.type, each.issued, each.days, {{2026, 3, 20}, 1}), each.due);
}

class Planning : public PostingTest {
protected:
    QStringList planned(std::initializer_list<PlannedLine> lines) {
        // Rows of an earlier call in the same test would be read back with the new ones.
        db.from(VENCIM).remove();
        inBatch(context, [&](BatchMemory& memory) {
            for (db::Row& row : planDueDates(memory, {firstInvoice, ana, today}, std::vector<PlannedLine>(lines)))
                accumulate(memory, std::move(row));
        });
        return dueDates(firstInvoice);
    }
};

TEST_F(Planning, TheInstalmentThatCompletesTheHundredTakesTheRest) {
    shop.profile(1).due(0, 60).due(30, 60);
    shop.profile(2).due(0, 50).due(30, 40);
    shop.profile(3).due(0, 50).due(15, 0).due(30, 50);
    EXPECT_THAT(planned({{1000, 1}}), ElementsAre("16/03/26 600", "16/04/26 400"));
    // Shares of 90 never complete the hundred, so the last keeps its own 400.
    EXPECT_THAT(planned({{1000, 2}}), ElementsAre("16/03/26 500", "16/04/26 400"));
    // The share of 0 ends the plan before the 50 behind it.
    EXPECT_THAT(planned({{1000, 3}}), ElementsAre("16/03/26 500"));
    EXPECT_THAT(planned({{1000, 404}}), ElementsAre("16/03/26 1000"));

    // 417.71 twice is 835.42, so the third instalment is 417.85 and no cent falls out.
    shop.profile(5).due(0, 33.33_dec).due(30, 33.33_dec).due(60, 33.34_dec);
    EXPECT_THAT(planned({{1253.27_dec, 5}}), ElementsAre("16/03/26 417.71", "16/04/26 417.71", "16/05/26 417.85"));
}

TEST_F(Planning, LinesShareARowByDateAndDueTypeAndAreRoundedOnce) {
    shop.medium(4, "CASA", MediumType::HouseCredit).set(KMPAG.MPagClase, "X");
    shop.profile(1).medium(4).due(0, 100);
    // 10.005 twice is 20.01; rounding each line first could only give 20.00 or 20.02.
    EXPECT_THAT(planned({{10.005_dec, 1, "A"}, {10.005_dec, 1, "A"}, {5, 1}}),
                ElementsAre("16/03/26 20.01", "16/03/26 5"));
    EXPECT_THAT(db.from(VENCIM).orderByKey().values(VENCIM.VencTipo), ElementsAre("  X", "A X"));
}

TEST_F(Planning, AMonthThatTheCalendarDoesNotListHasNoMonthsToPay) {
    shop.profile(1).due(0, 100).set(PERFIL.PlazTip, TermType::ByClosing);
    shop.customer(ana).set(DEUDOR.HabiCod, 2);
    shop.put(HABILI, {{HABILI.HabiCod, 2}, {HABILI.CierCod, 5}});
    shop.put(CIERRES, {{CIERRES.CierCod, 5}, {CIERRES.CierDay, 20}, {CIERRES.CierMVen, 1}});
    // With no CIEFCH row the months count as 0, which gives the end of the month before.
    EXPECT_THAT(planned({{100, 1}}), ElementsAre("28/02/26 100"));

    // The listed day 15 goes before the 20: 16 March is past it, so the date moves on to the end
    // of April.
    shop.put(CIEFCH, {{CIEFCH.CierCod, 5}, {CIEFCH.CierFch, QDate(2026, 3, 31)}, {CIEFCH.CierFDay, 15}});
    EXPECT_THAT(planned({{100, 1}}), ElementsAre("30/04/26 100"));
}

} // namespace
} // namespace noctar
