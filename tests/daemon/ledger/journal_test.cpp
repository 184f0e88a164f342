/*
 * Opens journal entries and posts lines to them without documents, to pin down which entry a
 * posting gets, which lines merge, how they are numbered and valued, and what is refused. open()
 * finds or creates the entry in one batch and postUnbalanced() posts to it in the next, so the
 * second works on stored rows. post() adds a balancing line on sales, which posted() filters out
 * again. Tests change the template common between posts, and lines built from then on take the
 * change.
 */
#include "daemon/batch/refusal.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "tests/daemon/ledger/ledger_test.hpp"

namespace noctar {
namespace {

struct JournalEntry : LedgerTest {
    /// In a batch of its own.
    int open(Journal journal, int branch = 1, int user = 0, QDate date = today) {
        return inBatch(context,
                       [&](BatchMemory& memory) { return entryOfDay(memory, journal, date, branch, user).number; });
    }
    /// Posts the lines, and credits sales with what they debit: no entry is written that does not balance.
    void post(std::vector<JournalLine> lines) {
        // Credits count as minus, so the net is what gets balanced: debits of 10, 0, -3 and 1 need
        // a credit of 8.
        Decimal debited;
        for (const JournalLine& line : lines)
            debited += line.side == Side::Debit ? line.amount : -line.amount;
        lines.push_back(common.posting(sales, Side::Credit, debited));
        postUnbalanced(lines);
    }
    /// In a batch of its own.
    void postUnbalanced(const std::vector<JournalLine>& lines) {
        const Entry entry{open(Journal::Cash), today};
        inBatch(context, [&](BatchMemory& memory) { postLines(memory, entry, lines); });
    }
    JournalLine line(Decimal account, Decimal amount) { return common.posting(account, Side::Debit, amount); }
    /// The lines of the cash journal, without those that balanced them.
    std::vector<Posted> posted() {
        // Whatever stands on sales is dropped, also a line that a test put there itself, so the
        // accounts under test must be others.
        std::vector<Posted> lines = linesOf(Journal::Cash);
        std::erase_if(lines, [](const Posted& line) { return line.account == sales; });
        return lines;
    }

    JournalLine common{.rateDate = today, .caption = "CONCEPTO", .reference = "REF", .branch = 1};
};

TEST_F(JournalEntry, IsSharedByJournalDayBranchAndUserUntilItIsFull) {
    EXPECT_EQ(open(Journal::Sales), 1);
    // LedgerTest makes daemonUser the user of the workstation, and user 0 leads to the same entry
    // as naming it.
    EXPECT_EQ(open(Journal::Sales, 1, daemonUser), 1);
    EXPECT_EQ(open(Journal::CostOfSales), 2);
    EXPECT_EQ(open(Journal::Sales, 2), 3);
    EXPECT_EQ(open(Journal::Sales, 1, 2), 4);
    EXPECT_EQ(open(Journal::Sales, 1, 0, today.addDays(1)), 5);
    EXPECT_EQ(db.from(PIEAST).key(1).values(PIEAST.Pie_concep), std::vector<QString>{"Por las Ventas al 16/03/26"});

    db.from(CABAST).key(1).update({{CABAST.Cult_numer, 99'800}});
    EXPECT_EQ(open(Journal::Sales), 1);
    // A last line of 99'800 still leaves the entry open; one more and the next posting starts
    // entry 6.
    db.from(CABAST).key(1).update({{CABAST.Cult_numer, 99'801}});
    EXPECT_EQ(open(Journal::Sales), 6);
}

TEST_F(JournalEntry, NeverTakesANumberInUseAndNeedsItsCounter) {
    // These two entries are stored without moving the counter, which must then pass over 1 and 2
    // and end on 3.
    shop.put(CABAST, {{CABAST.Nro_asient, 1}});
    shop.put(CABAST, {{CABAST.Nro_asient, 2}});
    EXPECT_EQ(open(Journal::Sales), 3);
    EXPECT_EQ(db.from(NUMAST).value(NUMAST.Ult_asto), 3);

    // With no counter row the posting is refused; numbering does not start again from 1.
    db.from(NUMAST).remove();
    EXPECT_THROW(open(Journal::Cash), Refusal);
}

TEST_F(JournalEntry, SummarisesOnlyEqualLines) {
    // 10 and 1 meet on one debit, 0 leaves no line and -3 turns into a credit of 3. The 100 of the
    // next post joins that debit for 111, while another sector, or summarised turned off, keeps 7
    // and 8 apart.
    post({line(cash, 10), line(cash, 0), line(cash, -3), line(cash, 1)});
    post({line(cash, 100)});
    common.centre.sector = 4;
    post({line(cash, 7)});
    common.summarised = false;
    post({line(cash, 8)});
    EXPECT_THAT(posted(), ElementsAre(debit(cash, 111), credit(cash, 3), debit(cash, 7), debit(cash, 8)));
    // The merged line has lost its reference; those that stand for one posting keep REF.
    EXPECT_THAT(db.from(LINAST).where(LINAST.Cod_imputa == cash).orderByKey().values(LINAST.Asto_compr),
                ElementsAre("", "REF", "REF", "REF"));
}

TEST_F(JournalEntry, LineWithoutAFolderOfItsOwnJoinsAnyType) {
    common.folder = Folder{"GECT"};
    post({line(cash, 1)});
    // An empty Folder still counts as a folder of its own, so 10 stays apart. With none set at
    // all, the 100 below joins the GECT line and makes 101.
    common.folder = Folder{};
    post({line(cash, 10)});
    common.folder.reset();
    post({line(cash, 100)});
    EXPECT_THAT(posted(), ElementsAre(debit(cash, 101), debit(cash, 10)));
}

TEST_F(JournalEntry, NumbersItsLinesPastThoseOfOtherPrograms) {
    shop.put(LINAST, {{LINAST.Nro_asient, open(Journal::Cash)}, {LINAST.Nro_renglo, 9}});
    postUnbalanced({line(cash, 1), common.posting(cards, Side::Credit, 1)});
    EXPECT_THAT(db.from(LINAST).orderByKey().values(LINAST.Nro_renglo), ElementsAre(9, 10, 11));
    EXPECT_EQ(db.from(CABAST).value(CABAST.Cult_numer), 11);
}

TEST_F(JournalEntry, ALineWhoseNumberIsTakenMeanwhileLeavesNoTotalsBehind) {
    const int entry = open(Journal::Cash);
    bool taken = false;
    db.observe([&](std::string_view sql) {
        // The flag is set before the insert, which is itself observed and would otherwise call
        // this without end. Number 2 is the one that the second of the two posted lines needs.
        if (sql.starts_with("INSERT") && !std::exchange(taken, true))
            db.insert(LINAST, {{LINAST.Nro_asient, entry}, {LINAST.Nro_renglo, 2}});
    });
    EXPECT_THROW(postUnbalanced({line(cash, 1), common.posting(cards, Side::Credit, 1)}), Refusal);
    // The callback refers to locals of this test, and TearDown still runs queries after they are
    // gone.
    db.observe({});
    EXPECT_EQ(db.from(CABAST).value(CABAST.Tmn_debe), 0);
    // The zero includes the rival line, which was inserted while the batch ran and is undone with
    // it.
    EXPECT_EQ(db.from(LINAST).count() + db.from(COSAME).count(), 0);
}

TEST_F(JournalEntry, KeepsWhatASalePostsOnlyWhenItBalancesWithinWhatItsLinesRound) {
    shop.dollar(today).official(40.125_dec);
    const Entry entry{open(Journal::Cash), today};
    const auto valued = [&](Decimal account, Side side, KnownValue value) {
        JournalLine line = common.posting(account, side, 0);
        // Gives pesos and dollars outright, so that a case can balance in one and not in the
        // other: 10 pesos on both sides, but 1.00 against 0.25 dollars.
        line.value = value;
        return line;
    };
    struct Case {
        const char* what;
        std::vector<JournalLine> lines;
        QString refusal;
    };
    const Case cases[] = {
        {"levelled", {line(cash, 100), common.posting(cards, Side::Credit, 100)}, ""},
        // 128,10 is 3,19 dollars, and 105 and 23,10 are 2,62 and 0,58.
        {"a cent of dollars that each line rounds apart",
         {line(cash, 128.10_dec), common.posting(sales, Side::Credit, 105),
          common.posting(basicVat, Side::Credit, 23.10_dec)},
         ""},
        {"pesos off by more than their two lines round",
         {line(cash, 40), common.posting(cards, Side::Credit, 39.97_dec)},
         "No balancea en pesos: 40,00/39,97 (asiento %1)"},
        {"a debit alone", {line(cash, 100)}, "No balancea en pesos: 100,00/0,00 (asiento %1)"},
        {"dollars off where pesos balance",
         {valued(cash, Side::Debit, {10, 1}), valued(cards, Side::Credit, {10, 0.25_dec})},
         "No balancea en dólares: 1,00/0,25 (asiento %1)"},
    };
    TestBatch batch(context);
    OpenEntries& entries = batch.entries();
    for (const Case& each : cases) {
        // Must exist before the post: commit() judges what was posted since, and that is what gets
        // taken back when it refuses.
        OpenEntries::Savepoint sale(entries);
        entries.post(batch.memory(), entry, each.lines);
        QString refused;
        try {
            sale.commit();
        } catch (const Refusal& refusal) {
            refused = refusal.reason();
        }
        // Each sale answers for its own lines alone, whatever the entry held before it.
        EXPECT_EQ(refused, each.refusal.isEmpty() ? "" : each.refusal.arg(entry.number)) << each.what;
    }
    EXPECT_EQ(entries.lastLine(entry.number), 4) << "what was refused is taken back";
}

TEST_F(JournalEntry, AnEntryThatDoesNotBalanceIsNeverWritten) {
    EXPECT_THROW(postUnbalanced({line(cash, 100), common.posting(cards, Side::Credit, 99)}), Refusal);

    // Nor by a batch, whatever was posted to it outside a sale's savepoint.
    const Entry entry{open(Journal::Cash), today};
    // Committed after the refusal, so the empty tables below cannot be owed to a rollback: store()
    // itself wrote nothing.
    db::Transaction committed(db);
    TestBatch batch(context);
    batch.entries().post(batch.memory(), entry, {line(cash, 100)});
    EXPECT_THROW(batch.entries().store(db), Refusal);
    committed.commit();
    EXPECT_EQ(db.from(LINAST).count() + db.from(COSAME).count(), 0);
    EXPECT_EQ(db.from(CABAST).value(CABAST.Tmn_debe), 0);
}

TEST_F(JournalEntry, ValuesALineInThreeCurrenciesAtItsOwnDate) {
    common.rateDate = QDate(2026, 2, 27);
    shop.dollar(common.rateDate).official(30);
    // 100 pesos at 30 are 3.33 dollars for both lines, but only the one on dollarCash fills Imp_me
    // as well.
    post({line(cash, 100), line(dollarCash, 100)});
    mustBalance = false; // 3,33 and 3,33 dollars against the 6,67 of 200 pesos: the cent that the lines round apart

    const std::vector<db::Row> rows = rowsOf(Journal::Cash);
    EXPECT_EQ(std::pair(rows[0][LINAST.Imp_me], rows[0][LINAST.Dol_ajusta]), std::pair(0_dec, 3.33_dec));
    EXPECT_EQ(std::pair(rows[1][LINAST.Imp_me], rows[1][LINAST.Dol_ajusta]), std::pair(3.33_dec, 3.33_dec));
    EXPECT_EQ(rows[0][LINAST.Fec_cotiza], today) << "a date of another month yields to the entry's";
}

TEST_F(JournalEntry, WithoutARateTakesPesosButRefusesDollars) {
    shop.withoutRates();
    post({line(cash, 100)});
    JournalLine inDollars = line(dollarCash, 5);
    inDollars.currency = dollarCurrency;
    // The peso line posted along with it is refused too: cash stays at 100 and does not reach 101.
    EXPECT_THROW(post({line(cash, 1), inDollars}), Refusal);
    EXPECT_THAT(posted(), ElementsAre(debit(cash, 100)));
}

TEST_F(JournalEntry, AuditsALockedDateAndAMissingAccountButPostsAllTheSame) {
    post({line(0, 1), line(0, 2)});
    shop.put(CONPRE, {{CONPRE.Con_pre, ownRow}, {CONPRE.DeFecAS, today.addDays(1)}});
    post({line(cash, 3)});
    EXPECT_THAT(posted(), ElementsAre(debit(0, 1), debit(0, 2), debit(cash, 3)));
    const QString noAccount = "Null A:1 I:   0.00 F:16/03/26 S:1";
    EXPECT_THAT(audited(), ElementsAre(noAccount, noAccount, "Violación de Bloqueo Asto. 1 Lin. 4",
                                       "Violación de Bloqueo Asto. 1 Lin. 3"));
    // Sales and cash have a monthly total; account 0 has none.
    EXPECT_EQ(db.from(COSAME).count(), 2);
}

} // namespace
} // namespace noctar
