/*
 * Gives the ledger tests helpers that read back what was posted, and checks after each test that
 * the stored totals agree with the stored lines. Postings made through memory() stay in an open
 * batch until written() ends it. The reading helpers call written() first, so asking for lines or
 * audit texts closes the batch, and a later memory() starts another. TearDown does the same before
 * it recomputes the totals of entries and months.
 */
#pragma once
#include "daemon/ledger/journal.hpp"
#include "ground/core/dates.hpp"
#include "schema/users.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/shop/shop_test.hpp"

#include <memory>

namespace noctar {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace seed::accounts;

/// A journal line in national currency.
struct Posted {
    Decimal account;
    Side side;
    Decimal amount;

    bool operator==(const Posted&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Posted.
// Without it a failed comparison would print raw bytes.
inline void PrintTo(const Posted& line, std::ostream* out) {
    *out << line.account << ' ' << static_cast<char>(line.side) << ' ' << line.amount;
}

inline Posted debit(Decimal account, Decimal amount) {
    return {account, Side::Debit, amount};
}
inline Posted credit(Decimal account, Decimal amount) {
    return {account, Side::Credit, amount};
}

/// Whatever a test posts, the totals of the entries and of the months must end as the sums of their lines.
struct LedgerTest : ShopTest {
    LedgerTest() { shop.workstation().set(LOGIN.WkstUsua, daemonUser); }

    void TearDown() override {
        // Postings still held by an open batch would otherwise escape the checks below.
        written();
        for (const db::Row& entry : db.from(CABAST).all()) {
            const db::Condition lines = LINAST.Nro_asient == entry[CABAST.Nro_asient];
            EXPECT_EQ(entry[CABAST.Tmn_debe], sum(LINAST.Imp_mn, Side::Debit, lines));
            EXPECT_EQ(entry[CABAST.Tmn_haber], sum(LINAST.Imp_mn, Side::Credit, lines));
            EXPECT_EQ(entry[CABAST.Tda_debe], sum(LINAST.Dol_ajusta, Side::Debit, lines));
            EXPECT_EQ(entry[CABAST.Tda_haber], sum(LINAST.Dol_ajusta, Side::Credit, lines));
            if (mustBalance) {
                EXPECT_EQ(entry[CABAST.Tmn_debe], entry[CABAST.Tmn_haber]);
                EXPECT_EQ(entry[CABAST.Tda_debe], entry[CABAST.Tda_haber]) << "in dollars";
            }
        }
        // Lines without an account or a branch are left out: for account 0, at least, no monthly
        // total is kept.
        for (const db::Row& line : db.from(LINAST).where(LINAST.Cod_imputa != 0 && LINAST.RengSucu != 0).all())
            expectMonthlyTotalsOf(line);
    }

    /// The memory of the open batch, or of a new one: what its postings hold is written by written(), as the daemon
    /// writes it when a batch ends.
    BatchMemory& memory() {
        if (!batch_)
            batch_ = std::make_unique<TestBatch>(context);
        return batch_->memory();
    }
    /// Ends the open batch. What follows sees the rows as they are by then.
    void written() {
        // Moving leaves batch_ null before end() runs, so even if that throws, the next memory()
        // starts afresh. With no batch open this does nothing.
        if (const std::unique_ptr<TestBatch> batch = std::move(batch_))
            batch->end();
    }

    // The journal is read from the entry, hence the join. Rows come in the order of their key,
    // which lets tests address them by position.
    std::vector<db::Row> rowsOf(Journal journal) {
        written();
        return db.from(LINAST)
            .join(CABAST, CABAST.Nro_asient == LINAST.Nro_asient)
            .where(CABAST.Tipo_diari == static_cast<int>(journal))
            .orderByKey()
            .all();
    }
    std::vector<Posted> linesOf(Journal journal) {
        std::vector<Posted> lines;
        for (const db::Row& row : rowsOf(journal))
            lines.push_back({row[LINAST.Cod_imputa], row[LINAST.Debe_haber], row[LINAST.Imp_mn]});
        return lines;
    }
    std::vector<QString> audited() {
        written();
        return db.from(AUDITO).orderByKey().values(AUDITO.AudiTexto);
    }

    // Turned off, it skips just the comparison of debit with credit; the totals must still equal
    // the sums of the lines.
    bool mustBalance = true;

private:
    Decimal sum(const db::Number& column, Side side, const db::Condition& lines) {
        return db.from(LINAST).where(lines && LINAST.Debe_haber == side).value(db::sum(column));
    }

    void expectMonthlyTotalsOf(const db::Row& line) {
        const QDate last = dates::lastOfMonth(line[LINAST.FechaAsien]);
        // The last day of the month is part of the key. A month without a row is compared as a
        // blank one, so a total that was never written shows up as a difference.
        const db::Row month = db.findOrBlank(COSAME, line[LINAST.Cod_imputa], last, line[LINAST.RengSucu]);
        const db::Condition lines = LINAST.Cod_imputa == line[LINAST.Cod_imputa] &&
                                    LINAST.RengSucu == line[LINAST.RengSucu] &&
                                    db::between(LINAST.FechaAsien, dates::firstOfMonth(last), last);
        EXPECT_EQ(month[COSAME.RubMnD], sum(LINAST.Imp_mn, Side::Debit, lines));
        EXPECT_EQ(month[COSAME.RubMeD], sum(LINAST.Imp_me, Side::Debit, lines));
        EXPECT_EQ(month[COSAME.RubDaD], sum(LINAST.Dol_ajusta, Side::Debit, lines));
        EXPECT_EQ(month[COSAME.RubMnC], sum(LINAST.Imp_mn, Side::Credit, lines));
        EXPECT_EQ(month[COSAME.RubMeC], sum(LINAST.Imp_me, Side::Credit, lines));
        EXPECT_EQ(month[COSAME.RubDaC], sum(LINAST.Dol_ajusta, Side::Credit, lines));
    }

    // Null while no batch is open.
    std::unique_ptr<TestBatch> batch_;
};

} // namespace noctar
