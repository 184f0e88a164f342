#include "daemon/books/refusal.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "tests/daemon/ledger/ledger_test.hpp"

namespace noctar {
namespace {

struct JournalEntry : LedgerTest {
    JournalEntry() { mustBalance = false; }

    int open(Journal journal, int branch = 1, int user = 0, QDate date = today) {
        return entryOfDay(books(), journal, date, branch, user).number;
    }
    void post(const std::vector<JournalLine>& lines) { postLines(books(), {open(Journal::Cash), today}, lines); }
    JournalLine line(Decimal account, Decimal amount) { return common.posting(account, Side::Debit, amount); }

    JournalLine common{.rateDate = today, .caption = "CONCEPTO", .reference = "REF", .branch = 1};
};

TEST_F(JournalEntry, IsSharedByJournalDayBranchAndUserUntilItIsFull) {
    EXPECT_EQ(open(Journal::Sales), 1);
    EXPECT_EQ(open(Journal::Sales, 1, daemonUser), 1);
    EXPECT_EQ(open(Journal::CostOfSales), 2);
    EXPECT_EQ(open(Journal::Sales, 2), 3);
    EXPECT_EQ(open(Journal::Sales, 1, 2), 4);
    EXPECT_EQ(open(Journal::Sales, 1, 0, today.addDays(1)), 5);
    EXPECT_EQ(db.from(PIEAST).key(1).values(PIEAST.Pie_concep), std::vector<QString>{"Por las Ventas al 16/03/26"});

    db.from(CABAST).key(1).update({{CABAST.Cult_numer, 99'800}});
    EXPECT_EQ(open(Journal::Sales), 1);
    db.from(CABAST).key(1).update({{CABAST.Cult_numer, 99'801}});
    EXPECT_EQ(open(Journal::Sales), 6);
}

TEST_F(JournalEntry, NeverTakesANumberInUseAndNeedsItsCounter) {
    shop.put(CABAST, {{CABAST.Nro_asient, 1}});
    shop.put(CABAST, {{CABAST.Nro_asient, 2}});
    EXPECT_EQ(open(Journal::Sales), 3);
    EXPECT_EQ(db.from(NUMAST).value(NUMAST.Ult_asto), 3);

    db.from(NUMAST).remove();
    EXPECT_THROW(open(Journal::Cash), Refusal);
}

TEST_F(JournalEntry, SummarisesOnlyEqualLines) {
    post({line(cash, 10), line(cash, 0), line(cash, -3), line(cash, 1)});
    post({line(cash, 100)});
    common.centre.sector = 4;
    post({line(cash, 7)});
    common.summarised = false;
    post({line(cash, 8)});
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(debit(cash, 111), credit(cash, 3), debit(cash, 7), debit(cash, 8)));
    EXPECT_THAT(db.from(LINAST).orderByKey().values(LINAST.Asto_compr), ElementsAre("", "REF", "REF", "REF"));
}

TEST_F(JournalEntry, LineWithoutAFolderOfItsOwnJoinsAnyType) {
    common.folder = Folder{"GECT"};
    post({line(cash, 1)});
    common.folder = Folder{};
    post({line(cash, 10)});
    common.folder.reset();
    post({line(cash, 100)});
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(debit(cash, 101), debit(cash, 10)));
}

TEST_F(JournalEntry, NumbersItsLinesPastThoseOfOtherPrograms) {
    shop.put(LINAST, {{LINAST.Nro_asient, open(Journal::Cash)}, {LINAST.Nro_renglo, 9}});
    post({line(cash, 1), line(cards, 1)});
    EXPECT_THAT(db.from(LINAST).orderByKey().values(LINAST.Nro_renglo), ElementsAre(9, 10, 11));
    EXPECT_EQ(db.from(CABAST).value(CABAST.Cult_numer), 11);
}

TEST_F(JournalEntry, ALineWhoseNumberIsTakenMeanwhileLeavesNoTotalsBehind) {
    const int entry = open(Journal::Cash);
    bool taken = false;
    db.observe([&](std::string_view sql) {
        if (sql.starts_with("INSERT") && !std::exchange(taken, true))
            db.insert(LINAST, {{LINAST.Nro_asient, entry}, {LINAST.Nro_renglo, 2}});
    });
    EXPECT_THROW(post({line(cash, 1), line(cards, 1)}), Refusal);
    db.observe({});
    EXPECT_EQ(db.from(CABAST).value(CABAST.Tmn_debe), 0);
    EXPECT_EQ(db.from(LINAST).count() + db.from(COSAME).count(), 0);
}

TEST_F(JournalEntry, WhatASalePostsMustBalanceInPesosAndInDollars) {
    shop.dollar(today).official(40);
    const Entry entry{open(Journal::Cash), today};
    db::Transaction batch(db);
    OpenEntries entries;
    {
        OpenEntries::Savepoint sale(entries);
        entries.post(books(), entry, {line(cash, 100), common.posting(cards, Side::Credit, 100)});
        entries.refuseUnbalanced();
        sale.commit();
    }
    OpenEntries::Savepoint sale(entries);
    entries.post(books(), entry, {line(cash, 40), common.posting(cards, Side::Credit, 39.99_dec)});
    try {
        entries.refuseUnbalanced();
        ADD_FAILURE() << "an entry that does not balance was kept";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.reason(), QString("El asiento %1 no balancea: debe 40.00 y haber 39.99 en pesos, debe 1.00 y "
                                            "haber 1.00 en dólares")
                                        .arg(entry.number));
    }
}

TEST_F(JournalEntry, ValuesALineInThreeCurrenciesAtItsOwnDate) {
    common.rateDate = QDate(2026, 2, 27);
    shop.dollar(common.rateDate).official(30);
    post({line(cash, 100), line(dollarCash, 100)});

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
    EXPECT_THROW(post({line(cash, 1), inDollars}), Refusal);
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(debit(cash, 100)));
}

TEST_F(JournalEntry, AuditsALockedDateAndAMissingAccountButPostsAllTheSame) {
    post({line(0, 1), line(0, 2)});
    shop.put(CONPRE, {{CONPRE.Con_pre, ownRow}, {CONPRE.DeFecAS, today.addDays(1)}});
    post({line(cash, 3)});
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(debit(0, 1), debit(0, 2), debit(cash, 3)));
    const QString noAccount = "Null A:1 I:   0.00 F:16/03/26 S:1";
    EXPECT_THAT(audited(), ElementsAre(noAccount, noAccount, "Violación de Bloqueo Asto. 1 Lin. 3"));
    EXPECT_EQ(db.from(COSAME).count(), 1);
}

} // namespace
} // namespace noctar
