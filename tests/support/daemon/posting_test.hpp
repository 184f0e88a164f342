#pragma once
#include "daemon/posting/posting.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/receivables.hpp"
#include "tests/support/shop/shop_test.hpp"
#include "tools/sales/stored_sale.hpp"

using testing::ElementsAre;
using testing::IsEmpty;

/// A shop with an open cash session, a product and a customer with credit, and the back office in words.
class PostingTest : public ShopTest {
protected:
    PostingTest();

    static constexpr int yerba = 100;
    static constexpr int ana = 7; ///< has a window of 10,000 pesos
    const QString session = shop.session(staff::cashier).key();
    static constexpr int in30Days = 30; ///< a profile of house credit
    static inline const DocumentKey firstInvoice{"FCDOTAA", 1};
    static inline const DocumentKey firstNote{"NCDOTAA", 1};
    static inline const DocumentKey firstCollection{"CCDO AA", 1};
    static inline const DocumentKey firstRefund{"DEVO AA", 1};

    StoredSale sale() { return StoredSale(context, session).to(ana); }
    /// Yerba at an amount that needs no arithmetic: one unit without VAT, or one taken back when it is negative.
    static pos::SaleLine goods(Decimal amount, int currency = nationalCurrency, int profile = cashProfile);
    /// Yerba taken back against an invoice.
    static pos::SaleLine credit(Decimal amount, const DocumentKey& invoice, int profile = cashProfile);
    /// The line that gives back what an order collected.
    static pos::SaleLine givenBack(const DocumentKey& order, Decimal amount);
    /// A new collection order for an amount of one instalment, as the program that issues them writes it.
    DocumentKey orderToCollect(const DocumentKey& debit, QDate due, Decimal amount, int currency = nationalCurrency);

    /// Confirms a ticket and posts it with its fiscal documents, which must succeed.
    DocumentKey post(StoredSale& ticket);
    /// Posts confirmed tickets in one batch, as the daemon offers them: each one's documents before it, all of them
    /// announced first. Gives each sale's result as it was reported.
    std::vector<noctar::PostingResult> postInOneBatch(const std::vector<DocumentKey>& tickets);
    /// What the tickets leave, without the audit, when each is posted alone in order: what postInOneBatch() must leave
    /// too. Taken back afterwards.
    QStringList everythingPostedAlone(const std::vector<DocumentKey>& tickets);

    /// "FCDOTAA 1: 244, 100 pending", or "…: 244, settled"; dollars have a "U$S".
    QStringList documents();
    /// "16/03/26 244" for an instalment, "16/03/26 -244 CCDO AA 1" for what paid it.
    QStringList dueDates(const DocumentKey& document);
    /// "CCDO AA 1: EFEC 244" for each movement of an instrument.
    QStringList instruments();
    QStringList audit();
    db::Row header(const DocumentKey& document) { return db.find(DOCUME, document.type, document.number).value(); }
    /// Ana's, in dollars.
    Decimal balance() { return db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudAdeuda]; }
    Decimal window() { return db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudWindow]; }
    /// Debits less credits, in pesos.
    Decimal ledger(int account);
    /// Every row of every table, except the audit trail when it is not wanted.
    QStringList everything(bool withAudit = true);

private:
    int orders_ = 0;
};
