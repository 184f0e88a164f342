/*
 * Sets up a till whose cashier can sell a known day's worth of goods, so that reports made at the
 * end of the shift can be compared with sums worked out by hand. The constructor replaces the
 * table of payment papers and prices one product; sellAllDay then stores the float and the sales
 * through that till. Tests derive from the fixture, add withdrawals or status changes of their
 * own, and read the outcome back from the database or from the last printed document.
 */
#pragma once
#include "pos/cash/close_record.hpp"
#include "pos/cash/drawer.hpp"
#include "pos/session/cash_session.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

/// A test of the end of a shift.
class ShiftTest : public CounterTest {
protected:
    ShiftTest() {
        // The papers already there go first, so that the table holds just the three below and a
        // sale paid with another code meets an undefined paper.
        db.from(OFTIP).remove();
        definePaper(paper::card, "Tarjeta");
        definePaper(paper::cheque, "Cheque");
        definePaper(paper::cash, "Efectivo");
        // With VAT of 22 % a unit sells at 100 + 22 = 122, the figure behind the amounts of
        // sellAllDay.
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
        shop.setting("infoExtra", "N");
    }

    void definePaper(const QString& code, const QString& name) {
        shop.put(OFTIP, {{OFTIP.OpFiTipo, code}, {OFTIP.OpFiDesc, name}});
    }

    /// Of so many units at $ 122.
    StoredSale sale(int units) { return StoredSale(till, session).sells(100, units, 100); }

    /// Leaves in the drawer, with its float of $ 1000:
    ///     cash     $ 1000 + 244 - 170 - 122 = 952     U$S 20
    ///     cheques  $ 1000 + 220 = 1220
    ///     cards    $ 366                              U$S 12.20
    void sellAllDay() {
        pos::storeOpeningFloat(till, session, 1000);
        sale(2).paid(paper::cash, 244).confirmed();
        // Change is a negative payment: 20 dollars come in and 170 pesos go out of the same
        // drawer.
        sale(5).paid(paper::cash, 20, dollarCurrency).paid(paper::cash, -170).confirmed();
        sale(10)
            .paid(paper::cheque, 1000, nationalCurrency, "A-77", 123456)
            .paid(paper::cheque, 220, nationalCurrency, "B-5", 3)
            .confirmed();
        sale(3).paid(paper::card, 366, nationalCurrency, "4455", 7).confirmed();
        // A posted sale still counts, which is where the U$S 12.20 of the cards comes from.
        setStatus(sale(4).paid(paper::card, "12.20", dollarCurrency, "9001", 7).confirmed(), SaleStatus::Posted);
        sale(-1).paid(paper::cash, -122).confirmed();
        // The $ 854 of a voided sale must turn up in no sum.
        setStatus(sale(7).paid(paper::cash, 854).pending(), SaleStatus::Voided);
    }

    void withdraw(int currency, Decimal amount) {
        EXPECT_TRUE(pos::recordWithdrawal(till, session, {currency, amount}));
    }

    void setStatus(const DocumentKey& document, SaleStatus status) {
        db.from(KVENTA).key(document.type, document.number).update({{KVENTA.kvenstatus, status}});
    }

    // Null while the session is open.
    QDateTime endOf(const QString& key) { return db.findOrBlank(KSESION, key)[KSESION.ksesfin]; }

    /// Each row of the session's stored close as "paper number computed declared".
    QStringList storedClose() {
        QStringList rows;
        // The cashier's session 202603160020 is split in the key: the date 260316 and the number
        // 20.
        for (const db::Row& row : db.from(KPAGO).key("260316", 20).orderByKey().all()) {
            rows << QStringList{row[KPAGO.OpFiTipo], row[KPAGO.kOpFiNro], row[KPAGO.kOpFiImpor].toString(),
                                row[KPAGO.kOpfiCobro].toString()}
                        .join(u' ');
        }
        return rows;
    }

    /// The last document, with its lines divided by " / " and no runs of blanks.
    QString printed() const {
        return printer.documents.empty() ? QString() : printer.documents.back().lines().join(" / ").simplified();
    }

    // A copy taken before a derived constructor runs, so it goes on naming the cashier's session
    // after somebody else logs in and till.session changes.
    const QString session = till.session;
};
