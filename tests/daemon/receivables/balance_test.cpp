/*
 * Checks how a customer's debts and payments become a balance, a credit window and the pending
 * amount of each document. The tests store headers with document, add due rows through owes and
 * pays, and then read totals, headers or history lines back. The window depends on the closing
 * calendar, which the fixture ties to the customer and which single tests extend with rules and
 * closing days. The rows are shared within a test, so each expected amount builds on the steps
 * before it.
 */
#include "daemon/receivables/balance.hpp"
#include "daemon/receivables/calendar.hpp"
#include "daemon/receivables/closing_window.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "schema/code_tables.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

class Receivables : public PostingTest {
protected:
    static constexpr int calendar = 5;
    static constexpr int byClosing = 9;

    // The calendar is reached in steps: the customer has HabiCod 2, whose HABILI row names
    // calendar 5. CierMVen 1 puts the reference date at the end of the month after the sale's, or
    // one month later once that month has closed.
    Receivables() {
        shop.profile(byClosing).set(PERFIL.PlazTip, TermType::ByClosing);
        shop.customer(ana).set(DEUDOR.HabiCod, 2);
        shop.put(HABILI, {{HABILI.HabiCod, 2}, {HABILI.CierCod, calendar}});
        shop.put(CIERRES, {{CIERRES.CierCod, calendar}, {CIERRES.CierMVen, 1}});
    }

    // The whole total starts out pending; due rows are not created here, so a test adds them
    // itself.
    seed::RowBuilder document(const DocumentKey& key, Decimal total, int currency = nationalCurrency) {
        return shop.put(DOCUME, {{DOCUME.DocuTip, key.type},
                                 {DOCUME.DocuNro, key.number},
                                 {DOCUME.Nro_deudor, ana},
                                 {DOCUME.DocuMoneda, currency},
                                 {DOCUME.DocuFchEmi, today},
                                 {DOCUME.DocuTotal, total},
                                 {DOCUME.DocuPend, total}});
    }
    // A debt is the invoice recorded against itself.
    void owes(const Due& due, Decimal amount) {
        inBatch(context, [&](BatchMemory& memory) { recordDue(memory, firstInvoice, firstInvoice, due, amount); });
    }
    // A payment is the collection recorded against the invoice. The result is the amount really
    // applied, which can be less than was offered.
    Decimal pays(const Due& due, Decimal amount) {
        return inBatch(context, [&](BatchMemory& memory) {
            return recordDue(memory, firstInvoice, firstCollection, due, amount);
        });
    }
    Decimal debitInWindow(const db::Row& header) {
        // The qualified name is needed, since the member hides the free function of the same name.
        return inBatch(context, [&](BatchMemory& memory) { return noctar::debitInWindow(memory, header); });
    }
    Decimal creditInWindow(const db::Row& header) {
        return inBatch(context, [&](BatchMemory& memory) { return noctar::creditInWindow(memory, header); });
    }
    seed::RowBuilder rule(int number) {
        return shop.put(CIEPAU, {{CIEPAU.CierCod, calendar}, {CIEPAU.CiePCod, number}});
    }
    // The row is keyed by the last day of the month and keeps the closing day apart: 18 April is
    // stored as 30 April with day 18.
    void closesOn(QDate day) {
        shop.put(CIEFCH, {{CIEFCH.CierCod, calendar},
                          {CIEFCH.CierFch, QDate(day.year(), day.month(), day.daysInMonth())},
                          {CIEFCH.CierFDay, day.day()}});
    }
    void count(const DocumentKey& key) {
        inBatch(context, [&](BatchMemory& memory) { updateBalance(memory, key); });
    }
};

TEST_F(Receivables, WindowRulesCountTheirDatesFromTheirBase) {
    const QDate reference(2026, 5, 31);
    closesOn({2026, 4, 18});
    closesOn({2026, 5, 20});
    const struct {
        const char* mode;
        int days;
        QDate date;
    } cases[] = {
        {"R", 45, {2026, 7, 15}}, {"R", -45, {2026, 4, 15}}, {"A", 10, {2026, 5, 10}},  {"S", 0, {2026, 6, 30}},
        {"U", 0, {2026, 7, 31}},  {"F", 40, {2026, 6, 10}},  {"F", -40, {2026, 4, 10}}, {"C", 1, {2026, 5, 21}},
        {"H", 1, {2026, 4, 19}},  {"0", 9, {2000, 1, 1}},    {"", 9, {2000, 1, 1}},
    };
    // Rule 120 stays out of the default set, so the loop must get rule 3 alone; the alternative
    // set below gives 120.
    rule(120);
    // Offsets count 30 days as a calendar month: R with -45 goes from 31 May to 30 April, then 15
    // days back to 15 April. For F the remainder is the day of the month, so 40 gives 10 June and
    // -40 gives 10 April. C and H add to the closing days of this month and the last, 20 May and
    // 18 April. A blank mode or 0 ignores the 9.
    for (const auto& each : cases) {
        rule(3).set({{CIEPAU.CiePHMod, each.mode}, {CIEPAU.CiePHNro, each.days}});
        const std::vector<WindowRule> rules = windowRulesOf(context, calendar, reference);
        ASSERT_EQ(rules.size(), 1U);
        EXPECT_EQ(rules[0].to, each.date) << each.mode << each.days;
    }
    // August has no closing day on file, so a start counted from it stays an invalid date.
    rule(120).set(CIEPAU.CiePDMod, "C");
    EXPECT_FALSE(windowRulesOf(context, calendar, {2026, 8, 31}, RuleSet::Alternative).at(0).from.isValid());
}

TEST_F(Receivables, ADebitCountsInTheWindowByThePlainMonthOrByTheCalendar) {
    document(firstInvoice, 0);
    // The sale is of 16 March, so the plain month takes in 16 April and leaves out the 17th.
    owes({{2026, 4, 16}}, 1);
    owes({{2026, 4, 17}}, 2);
    owes({{2026, 4, 30}, "A X", byClosing}, 10);
    owes({{2026, 4, 30}, "B Y", byClosing}, 20);
    owes({{2026, 5, 31}, "A X", byClosing}, 40);
    EXPECT_EQ(debitInWindow(header(firstInvoice)), 1);

    // This pattern fits every type and reaches furthest, but the rule is for dollars and the
    // invoice is in pesos, so it must add nothing.
    rule(1).set({{CIEPAU.CiePVTip, "???"}, {CIEPAU.CiePHMod, "U"}, {CIEPAU.CiePMone, dollarCurrency}});
    // Here only the third character counts. "A X" fits and "B Y" does not, so the window gains 10
    // and not 20.
    rule(2).set({{CIEPAU.CiePVTip, "??X"}, {CIEPAU.CiePHMod, "R"}});
    EXPECT_EQ(debitInWindow(header(firstInvoice)), 11);
    closesOn({2026, 3, 15}); // so the sale belongs to the next statement
    // The reference moves from 30 April to 31 May, which lets in the 40: 1 + 10 + 40 = 51.
    EXPECT_EQ(debitInWindow(header(firstInvoice)), 51);
}

TEST_F(Receivables, ACreditCountsLessAllThatItPaysBeyondTheWindow) {
    document(firstCollection, 100);
    pays({{2026, 4, 16}}, 10);
    pays({{2026, 5, 16}}, 20);
    pays({{2026, 6, 16}}, 40);
    // Only the payments due after 16 April are taken off: 100 - 20 - 40 = 40.
    EXPECT_EQ(creditInWindow(header(firstCollection)), 40);

    pays({{2026, 3, 31}, "A X", byClosing}, 5); // now the earliest, so the calendar judges them all
    rule(1).set({{CIEPAU.CiePTipo, "@"}, {CIEPAU.CiePVTip, "A??"}});
    // The 5 is the only row whose type fits the rule, so the other three all count as beyond the
    // window: 100 - 10 - 20 - 40 = 30.
    EXPECT_EQ(creditInWindow(header(firstCollection)), 30);
}

TEST_F(Receivables, TheWindowIsCappedAndItsChangesOfSignGoToTheHistory) {
    shop.put(SISIMP, {{SISIMP.Global, 0}, {SISIMP.SisCod, "POS"}});
    shop.workstation().boundTo(staff::supervisor);
    document(firstInvoice, 255, dollarCurrency);
    owes({today}, 255);
    count(firstInvoice);
    EXPECT_EQ(balance(), 255);
    // The window is in pesos: 255 dollars at 40 are 10,200, which takes a limit of 10,000 down to
    // -200.
    EXPECT_EQ(window(), -200);

    // At 32 pesos the note of 16,000 gives back 500 dollars, and 255 - 500 = -245. Today's 40
    // would give back only 400.
    shop.dollar(today.addDays(-9)).official(32);
    document(firstNote, 16'000).set(DOCUME.DocuAfcFch, today.addDays(-9));
    count(firstNote);
    EXPECT_EQ(balance(), -245); // given back at the rate of the sale
    // Adding 16,000 to -200 would make 15,800, but the window stops at the limit.
    EXPECT_EQ(window(), 10'000);

    const db::Row line = db.find(DEULIN, ana, 1).value();
    EXPECT_EQ(line[DEULIN.Deu_texto], "CAPM      -200.00  FCDOTAA       1  10:00:00  (    10000.00)");
    // The name comes from the user to whom the workstation was bound above.
    EXPECT_EQ(line[DEULIN.DeudFunc], "SUPER");
    const db::Row account = db.findOrBlank(DEUDOR, ana);
    EXPECT_EQ(account[DEUDOR.Deu_ult_li], 1);
    EXPECT_EQ(account[DEUDOR.DeudTimeSt], clock.now());
}

TEST_F(Receivables, APaymentIsCappedAtTheDebtForItsRowItsWithholdingAndItsCapital) {
    const QDate due = today.addDays(-5);
    document(firstInvoice, 100).set({{DOCUME.CarpTipo, "GECT"}, {DOCUME.CarpNro, 3}});
    shop.put(CARPTI, {{CARPTI.CarpTipo, "GECT"}});
    shop.put(FOLDER, {{FOLDER.CarpTipo, "GECT"}, {FOLDER.CarpNro, 3}, {FOLDER.CarpCli, ana}});
    owes({due, "A C"}, 100);
    // The withholding row is in dollars, so ReteCoti turns what is paid into pesos.
    shop.put(RETENC, {{RETENC.ReteFEmi, today}, {RETENC.HabiCod, 2}, {RETENC.ReteCoti, 40}});
    db.insert(RETDOC, {{RETDOC.ReteFEmi, today},
                       {RETDOC.HabiCod, 2},
                       {RETDOC.VDocTip, firstInvoice.type},
                       {RETDOC.VDocNro, 1},
                       {RETDOC.RetDMonto, 1}});
    db.insert(RETVEN, {{RETVEN.ReteFEmi, today},
                       {RETVEN.HabiCod, 2},
                       {RETVEN.VDocTip, firstInvoice.type},
                       {RETVEN.VDocNro, 1},
                       {RETVEN.VenRFVto, due},
                       {RETVEN.VenrATip, firstInvoice.type},
                       {RETVEN.VenrANro, 1},
                       {RETVEN.VenRVTip, "A C"},
                       {RETVEN.VenRMone, dollarCurrency}});

    // Three offers of 60 meet a debt of 100, so they apply 60, 40 and 0. The type "AC$" still
    // finds the row stored as "A C".
    EXPECT_EQ(pays({due, "AC$"}, 60), 60);
    EXPECT_EQ(pays({due, "AC$"}, 60), 40);
    EXPECT_EQ(pays({due, "AC$"}, 60), 0);
    // Both payments share one row, dated today and not on the overdue date.
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("11/03/26 100", "16/03/26 -100 CCDO AA 1"));
    // The capped 100 at 40 makes 4000; the 180 offered would have made 7200.
    EXPECT_EQ(db.from(RETDOC).value(RETDOC.RetDOrig), 4000);
    EXPECT_EQ(db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudCapInt], 100);
}

TEST_F(Receivables, ADocumentIsSettledBelowHalfAUnitAndThenLeftAlone) {
    document(firstInvoice, 1000);
    document(firstCollection, 1200);
    owes({today.addYears(2)}, 1000);
    const auto recomputed = [this](const DocumentKey& key) {
        recomputePending(context, key);
        return std::pair(header(key)[DOCUME.DocuPend], header(key)[DOCUME.DocuStatus]);
    };
    pays({today.addYears(2)}, 999.5_dec);
    // Exactly half a unit is still open, since only less than that settles: 1000 - 999.5 = 0.5.
    EXPECT_EQ(recomputed(firstInvoice), std::pair(0.5_dec, DocumentStatus::Open));
    EXPECT_EQ(recomputed(firstCollection), std::pair(200.5_dec, DocumentStatus::Open));
    pays({today}, 0.1_dec);
    EXPECT_EQ(recomputed(firstInvoice), std::pair(0.4_dec, DocumentStatus::Settled));
    // Once settled, the document is not computed again, so even a new debt of 50 leaves 0.4
    // pending.
    owes({today}, 50);
    EXPECT_EQ(recomputed(firstInvoice), std::pair(0.4_dec, DocumentStatus::Settled));
}

} // namespace
} // namespace noctar
