/*
 * Stores confirmed sales in a test database, posts them and compares the resulting documents, due
 * dates, stock moves, ledger and audit rows with fixed figures. A ticket leads to its fiscal
 * document, which charges the customer, and to a collection or refund that settles it. Posting the
 * ticket does both stages; tests that need the first one alone post the key that fiscalDocumentsOf
 * returns. Expected numbers follow the order in which a test stores and posts its sales, so
 * reordering those steps changes the strings to expect.
 */
#include "tests/support/daemon/posting_test.hpp"

#include "daemon/batch/document_text.hpp"

namespace noctar {
namespace {

using Posting = PostingTest;
using testing::Contains;
using testing::IsEmpty;

TEST_F(Posting, ACashSaleBecomesAPaidInvoiceWithItsStockAndJournal) {
    // Two at 100 plus 22% of VAT come to 244, paid exactly. Posting the ticket makes the invoice
    // and the collection that settles it.
    const DocumentKey ticket = post(sale().sells(yerba, 2, "100.00").paid(paper::cash, 244));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 244, settled", "FCDOTAA 1: 244, settled"));
    // A payment is a further row on the due date that it covers, negative and naming the document
    // that paid, so the rows of a settled invoice add up to zero.
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 244", "16/03/26 -244 CCDO AA 1"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC 244"));
    EXPECT_THAT(audit(), ElementsAre("Confirma: FCDOTAA      1      7", "Cancel: FCDOTAA       1 con CCDO AA      1"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(window(), 10'000);
    EXPECT_EQ(db.from(STKMOV).value(STKMOV.StkMLogCan), -2);
    // Debits are positive and credits negative: 244 of cash stand against 200 of sales and 44 of
    // VAT. Customers ends at zero because the collection takes back the debt that the invoice
    // made.
    EXPECT_EQ(ledger(seed::accounts::cash), 244);
    EXPECT_EQ(ledger(seed::accounts::sales), -200);
    EXPECT_EQ(ledger(seed::accounts::customers), 0);
    // Each document names the entry that holds its lines: the invoice the sales entry, the collection the cash one.
    const auto entryPostingTo = [&](Decimal account) {
        return db.from(LINAST).where(LINAST.Cod_imputa == account).value(LINAST.Nro_asient);
    };
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuNAsie], entryPostingTo(seed::accounts::sales));
    EXPECT_EQ(header(firstCollection)[DOCUME.DocuNAsie], entryPostingTo(seed::accounts::cash));
    EXPECT_NE(entryPostingTo(seed::accounts::sales), entryPostingTo(seed::accounts::cash));

    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, firstInvoice), SaleStatus::Posted);
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenobs], " /abfi");
    EXPECT_EQ(header(firstCollection)[DOCUME.DocuComent], "TICKAA       1 /abfi");
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuAfcTip], ticket.type);
    EXPECT_EQ(db.findOrBlank(SUCU, seed::mainBranch)[SUCU.SucuTime], clock.now());
    EXPECT_EQ(person.status, "");
}

TEST_F(Posting, AFiveLineCashSaleTakesAtMost200Statements) {
    StoredSale ticket = sale();
    for (int product = 1; product <= 5; ++product) {
        shop.product(product, "FIDEOS");
        ticket.sells(product, 1, 100);
    }
    const DocumentKey key = ticket.paid(paper::cash, 610).confirmed();
    // Read after the sale is stored, so that only the statements of the posting count towards the
    // limit.
    const qint64 before = db.statementCount();
    ASSERT_EQ(postSale(context, key), PostingResult::Posted);
    EXPECT_LE(db.statementCount() - before, 200);
}

TEST_F(Posting, LinesAreRenumberedAndValuedAndTheSignedDocumentIsCopiedWhole) {
    const DocumentKey ticket =
        sale()
            .line({.product = yerba, .quantity = 2, .price = 100, .vatRate = 10, .bonus = 10, .discount = 5})
            .line({.kind = LineKind::Gift, .product = yerba})
            .line({.product = yerba, .price = 100, .surcharge = 3})
            .line({.kind = LineKind::Rounding, .product = yerba, .price = -0.1_dec})
            .confirmed();
    const QString xml(95'000, u'ñ');
    // Without a key the update reaches the ticket and its invoice alike, so the invoice posted
    // next carries both texts. The adenda is 4002 characters long with its two leading spaces, and
    // 4000 are kept.
    db.from(KVENTA).update({{KVENTA.kvenXML, xml}, {KVENTA.kvenAdenda, "  " + QString(4000, u'a')}});
    ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);

    const db::Query lines = db.from(DOCULI).orderByKey();
    // Four lines were stored, but the gift makes no document line; the numbers close up over the
    // gap it leaves.
    EXPECT_THAT(lines.values(DOCULI.DocuNroLin), ElementsAre(1, 2, 3));
    // The first line is 2 x 100 less 10%, 180, less 5% of that, 171. The discounts are therefore
    // chained, and the rate stored for the line is 14.5%, not 15%.
    EXPECT_THAT(lines.values(DOCULI.DocuNetoLi), ElementsAre(171, 103, -0.1_dec));
    EXPECT_THAT(lines.values(DOCULI.DocuDescLi), ElementsAre(14.5_dec, 0, 0));
    // A surcharge is stored as a negative bonus: 3% on 100 gives -3 and a net of 103.
    EXPECT_THAT(lines.values(DOCULI.DocuBoniLi), ElementsAre(0, -3, 0));
    EXPECT_THAT(lines.values(DOCULI.DLinIndFac), ElementsAre(0, 0, 7));
    // Stock moves carry the net price of one unit, 171 / 2 = 85.5. Neither the gift nor the
    // rounding line moves stock.
    EXPECT_THAT(db.from(STKMOV).orderByKey().values(STKMOV.StkMPrec), ElementsAre(85.5_dec, 103));
    // 171 with its 10% of VAT is 188.10; adding 103 and taking off 0.10 gives 291. Only the
    // invoice was posted, so nothing has been collected and all of it is pending.
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 291, 291 pending"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of 95,000 characters on
    // a failure.
    EXPECT_TRUE(db.from(DOCUME).value(DOCUME.DocuXML) == xml);
    EXPECT_EQ(db.from(DOCUME).value(DOCUME.DocuAdenda).size(), 4000);
}

TEST_F(Posting, TheHeaderCarriesWhatItsLinesChargeAndTheDueDatesAddUpToIt) {
    // 10.0246 at 1.22 is 12.23, which the CFE bills as 10.02 and 2.20: 12.22. The customer paid the line's 12.23.
    const DocumentKey ticket =
        sale().line({.product = yerba, .quantity = 10.0246_dec, .price = 1, .vatRate = 22}).confirmed();
    ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);

    const db::Row posted = header(firstInvoice);
    EXPECT_EQ(posted[DOCUME.DocuNeto], 10.02_dec);
    // One cent above the 2.20 that 22% of 10.02 gives, so that net and VAT add up to the 12.23
    // charged.
    EXPECT_EQ(posted[DOCUME.DocuIva], 2.21_dec);
    EXPECT_EQ(posted[DOCUME.DocuTotal], 12.23_dec);
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 12.23"));
}

// Three lines of 10.005 at a net peso, at 22%: each net is stored to the cent as 10.01, whose 30.03 would bear 6.61 of
// VAT; the CFE bills the 30.015 as 30.02 and declares 6.60, which the books state. What the lines charged, 3 x 12.21,
// is the customer's debt, and the cent that the CFE leaves unbilled lands on no account of the VAT.
TEST_F(Posting, TheBooksStateTheVatThatTheCfeDeclares) {
    StoredSale ticket = sale();
    for (int line = 0; line < 3; ++line)
        ticket.line({.product = yerba, .quantity = 10.005_dec, .price = 1, .vatRate = 22});
    // Each line charges 10.005 x 1.22 = 12.2061, rounded to 12.21 before adding; the payment has
    // to match the sum of the rounded lines.
    post(ticket.paid(paper::cash, 36.63_dec));

    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuTotal], 36.63_dec);
    EXPECT_EQ(ledger(seed::accounts::basicVat), -6.60_dec);
    // Taken together these are the cash less the VAT, 36.63 - 6.60, so the entry balances however
    // the cents are split between the two accounts.
    EXPECT_EQ(ledger(seed::accounts::sales) + ledger(seed::accounts::rounding), -30.03_dec);
    EXPECT_EQ(ledger(seed::accounts::cash), 36.63_dec);
}

TEST_F(Posting, ASaleTakesTheDayAndUserOfItsSessionOrElseItsOwn) {
    // Half past midnight on the following day: the session is still that of the day before, which
    // is the date expected on the invoice and its due dates.
    clock.set({today.addDays(1), QTime(0, 30)});
    post(sale().line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuFchEmi], today) << "the day on which its session opened";
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 100", "16/03/26 -100 CCDO AA 1"));
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuCorr], staff::cashier);

    // This sale is given a bare session key instead of the fixture's session. Its invoice takes
    // the day of the clock, although the key begins with the day before, and user 45 instead of
    // the cashier.
    post(StoredSale(context, "202603160451").line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(header({"FCDOTAA", 2})[DOCUME.DocuFchEmi], today.addDays(1));
    EXPECT_EQ(header({"FCDOTAA", 2})[DOCUME.DocuCorr], 45);
}

TEST_F(Posting, RoundingAloneLeavesNothingBehind) {
    // The range starts at a seven-digit number, which the audit text and the status check below
    // must show in full.
    shop.range("FCDOT").numbers(1'234'567, 2'000'000);
    post(sale().line({.kind = LineKind::Rounding, .product = yerba, .price = 0.1_dec}).paid(paper::cash, "0.10"));

    EXPECT_THAT(audit(), ElementsAre("Solo Redondeo: FCDOTAA 1234567"));
    // The sale counts as posted even though no document, line or due date is stored for it;
    // otherwise it would remain confirmed and still be waiting to be posted.
    EXPECT_EQ(statusOf(context, {"FCDOTAA", 1'234'567}), SaleStatus::Posted);
    EXPECT_EQ(db.from(DOCUME).count() + db.from(DOCULI).count() + db.from(VENCIM).count(), 0);
}

class CreditNotes : public PostingTest {
protected:
    // Posts a sale due in 30 days with no payment, so the whole amount stays pending for a later
    // credit note to settle.
    void invoiceOnCredit(Decimal amount) { post(sale().line(goods(amount, nationalCurrency, in30Days))); }
};

TEST_F(CreditNotes, PayEveryInvoiceThatALineNamesAndKeepTheRest) {
    invoiceOnCredit(200);
    invoiceOnCredit(400);
    const DocumentKey second{"FCDOTAA", 2};
    // The three lines make one note of 200 + 120 + 80 = 400. The first two name an invoice and pay
    // it; the last names none, so its 80 stays pending on the note.
    post(sale().line(credit(200, firstInvoice, in30Days)).line(credit(120, second, in30Days)).line(goods(-80)));

    EXPECT_THAT(documents(),
                ElementsAre("FCDOTAA 1: 200, settled", "FCDOTAA 2: 400, 280 pending", "NCDOTAA 1: 400, 80 pending"));
    // The 30-day term falls one calendar month after 16/03; thirty days counted one by one would
    // give 15/04.
    EXPECT_THAT(dueDates(second), ElementsAre("16/04/26 400", "16/04/26 -120 NCDOTAA 1"));
    // The header has room for one affected document, and here it holds the second of the two
    // invoices that the lines name.
    EXPECT_EQ(header(firstNote)[DOCUME.DocuAfcNro], 2);
    EXPECT_EQ(balance(), 5); // (600 - 400) / 40
    // Two invoices take out one unit each and the three lines of the note bring one back each: -2
    // + 3 = 1.
    EXPECT_EQ(db.from(STKMOV).value(db::sum(STKMOV.StkMLogCan)), 1);
}

TEST_F(CreditNotes, NeverPayMoreThanTheInvoiceOwes) {
    invoiceOnCredit(200);
    post(sale().line(credit(150, firstInvoice, in30Days)).line(credit(150, firstInvoice, in30Days)));

    // The first 150 leaves 50 owed. The second 150 is more than that and is not applied even in
    // part, so the invoice keeps 50 pending and the note 150.
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 200, 50 pending", "NCDOTAA 1: 300, 150 pending"));
    EXPECT_EQ(header(firstNote)[DOCUME.DocuComent], "Anulación de Venta FCDOTAA       1 (TICKAA        2)");
}

TEST_F(CreditNotes, LeaveADownPaymentToBeRefunded) {
    // Half is due at once and half in 30 days. Of the 200 sold, the first 100 is paid in cash and
    // the other 100 stays owed.
    shop.profile(50).due(0, 50).due(30, 50);
    post(sale().line(goods(200, nationalCurrency, 50)).paid(paper::cash, 100));
    // The credit of 100 is split like the sale: 50 comes off the due date still open, and 50 goes
    // back in cash as the share of the down payment. The refund is entered as a negative payment
    // and becomes a DEVO document.
    post(sale().line(credit(100, firstInvoice, 50)).paid(paper::cash, -50));

    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/03/26 100", "16/03/26 -100 CCDO AA 1", "16/04/26 100", "16/04/26 -50 NCDOTAA 1"));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "DEVO AA 1: 50, settled",
                                         "FCDOTAA 1: 200, 50 pending", "NCDOTAA 1: 100, settled"));
    // The 50 still owed, at 40 pesos to the dollar, is 1.25.
    EXPECT_EQ(balance(), 1.25_dec);
}

TEST_F(CreditNotes, ForReturnedContainersAreSettledByTheirRefund) {
    // The line refers to a DEVMAA document, not to an invoice, so there is no debt to pay off; the
    // refund of 80 settles the note by itself.
    post(sale().line(credit(80, {"DEVMAA", 5})).paid(paper::cash, -80));
    EXPECT_THAT(documents(), ElementsAre("DEVO AA 1: 80, settled", "NCDOTAA 1: 80, settled"));
    EXPECT_EQ(balance(), 0);
}

/// The sales entry of one yerba at 105 and its VAT of 23,10, paid 128,10 with the dollar at 40,125: each line is worth
/// its own cents of dollars, 2,62 and 0,58, which make 3,20 where the customer's 128,10 is 3,19.
struct SalesEntryCents : PostingTest {
    SalesEntryCents() {
        shop.dollar().official(40.125_dec);
        shop.product(sugar, "AZÚCAR 1KG").price(100).vat(10);
    }

    static constexpr int sugar = 200; ///< with the minimum VAT
    DocumentKey sellYerba() { return sell(yerba, 22, 105); }
    // Stores a confirmed sale of one unit without posting it and returns its ticket, so a test
    // decides when and with what else it is posted. The payment is the price with VAT rounded to
    // the cent, 105 at 22% being 128.10, and so matches the total exactly.
    DocumentKey sell(qint64 product, Decimal vatRate, Decimal price) {
        return sale()
            .line({.product = product, .price = price, .vatRate = vatRate, .profile = cashProfile})
            .paid(paper::cash, (price * (100 + vatRate) / 100).rounded(2))
            .confirmed();
    }
    // Affects only what is posted afterwards; lines already written to the rounding account stay
    // in the ledger.
    void withoutRoundingAccount() { db.from(CONAUT).where(CONAUT.ConNroPant == AutomaticItem::Rounding).remove(); }
    /// Debit and credit of the day's sales entry, in pesos and in dollars.
    std::vector<Decimal> salesEntry() {
        const db::Row entry = db.find(CABAST, header(firstInvoice)[DOCUME.DocuNAsie]).value();
        return {entry[CABAST.Tmn_debe], entry[CABAST.Tmn_haber], entry[CABAST.Tda_debe], entry[CABAST.Tda_haber]};
    }
};

TEST_F(SalesEntryCents, AShopWithoutARoundingAccountPostsTheCentsThatItsLinesLeave) {
    ASSERT_EQ(postSale(context, sellYerba()), PostingResult::Posted);
    EXPECT_THAT(salesEntry(), ElementsAre(128.10_dec, 128.10_dec, 3.20_dec, 3.20_dec)) << "levelled on rounding";
    // The line that levels the entry is worth one cent of dollars and nothing in pesos, so the
    // peso ledger of the account stays at zero.
    EXPECT_EQ(ledger(seed::accounts::rounding), 0);

    withoutRoundingAccount();
    const DocumentKey second = sellYerba();
    ASSERT_EQ(postSale(context, second), PostingResult::Posted) << audit().join('\n').toStdString();
    // The second sale adds 3.19 to the debit and 3.20 to the credit, and with no account to level
    // on, the cent of difference is accepted as rounding.
    EXPECT_THAT(salesEntry(), ElementsAre(256.20_dec, 256.20_dec, 6.39_dec, 6.40_dec));
    // This one line is from the first sale; the second added none.
    EXPECT_EQ(db.from(LINAST).where(LINAST.Cod_imputa == seed::accounts::rounding).count(), 1);
    EXPECT_EQ(statusOf(context, second), SaleStatus::Posted);
    EXPECT_EQ(ledger(seed::accounts::cash), 256.20_dec);
    EXPECT_EQ(ledger(seed::accounts::sales), -210);
}

TEST_F(SalesEntryCents, AnEntryOffByMoreThanItsLinesRoundIsRefusedAlone) {
    // Without a rounding account to take it, a VAT code without its account leaves the entry short of all its VAT.
    withoutRoundingAccount();
    // Both sales are stored before the VAT account is cleared, and the good one uses another VAT
    // code, so only the bad one is affected.
    const DocumentKey good = sellYerba();
    const DocumentKey bad = sell(sugar, 10, 100);
    db.from(IVAS2).where(IVAS2.Cod_iva == shop.vatCode(10) && IVAS2.ItemIVA == "IV").update({{IVAS2.Cod_imputa, 0}});
    const DocumentKey badInvoice = fiscalDocumentsOf(context, bad).at(0);
    // Clears the rows left by storing the sales, so that the audit holds only what the batch
    // writes.
    db.from(AUDITO).remove();

    // Two results come back for each ticket, as its invoice is posted too. The refusal of the
    // second sale does not undo the first, though they share a batch and a day's entry.
    EXPECT_THAT(postInOneBatch({good, bad}), ElementsAre(PostingResult::Posted, PostingResult::Posted,
                                                         PostingResult::Refused, PostingResult::Refused));
    EXPECT_EQ(statusOf(context, good), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, badInvoice), SaleStatus::Confirmed);
    EXPECT_THAT(salesEntry(), ElementsAre(128.10_dec, 128.10_dec, 3.19_dec, 3.20_dec));
    // The audit trail keeps 80 characters of a row: the currency and the figures come first.
    EXPECT_THAT(audit(), Contains("El Demonio NO procesó FCDOTAA      2      7 No balancea en pesos: 110,00/100,00"));

    db.from(AUDITO).remove();
    // Posted alone, the invoice is refused for the same reason and leaves the same text, so the
    // batch changes nothing in the verdict.
    EXPECT_EQ(postSale(context, badInvoice), PostingResult::Refused);
    EXPECT_THAT(audit(),
                ElementsAre("El Demonio NO procesó FCDOTAA      2      7 No balancea en pesos: 110,00/100,00"));
}

TEST_F(Posting, ARefusalChangesNothingButTheAuditTrail) {
    struct Case {
        // Damages the stored data after the invoice is posted and before the ticket is tried.
        std::function<void(const DocumentKey& ticket)> spoil;
        PostingResult result;
        QString audited;
    };
    // The assignment is captured by copy because the argument is a temporary that no longer exists
    // when the case runs.
    const auto setOn = [this](const db::Assignment& value) {
        return [this, value](const DocumentKey& key) { db.from(KVENTA).key(key.type, key.number).update({value}); };
    };
    // The order matters: each case stores a new ticket, so the third expects TICKAA 3, and changes
    // to the shop carry over. The fifth case puts the dollar back to 39 first, or it would be
    // refused for the missing rate again.
    const Case cases[] = {
        {setOn({KVENTA.kvensucu, 0}), PostingResult::NoBranch, ""},
        {setOn({KVENTA.kvenstatus, SaleStatus::Pending}), PostingResult::NotConfirmed, ""},
        {[this](const DocumentKey&) { db.from(KPAGO).remove(); }, PostingResult::NoPayments,
         "El Demonio NO procesó TICKAA       3      7 Sin KPAGO"},
        {[this](const DocumentKey&) { shop.dollar().buying(0); }, PostingResult::Refused,
         "El Demonio NO procesó TICKAA       4      7 Sin cotización del dólar"},
        {[this](const DocumentKey&) { shop.dollar().buying(39), shop.withoutRanges("DEVO"); }, PostingResult::Refused,
         "El Demonio NO procesó TICKAA       5      7 No se encontró CAE, Imposible Genera"},
        // Removed once it was offered, it is not there to be posted.
        {[this](const DocumentKey& key) { db.from(KVENTA).key(key.type, key.number).remove(); },
         PostingResult::NotConfirmed, ""},
    };
    for (const Case& each : cases) {
        // Ten dollars at 39 are 390, and 90 given back as change leaves the 300 of the sale. The
        // negative payment needs a DEVO number, which is what the fifth case takes away.
        const DocumentKey ticket =
            sale().line(goods(300)).paid(paper::cash, 10, dollarCurrency).paid(paper::cash, -90).confirmed();
        // The invoice goes in first and intact, so the refusal that follows concerns the ticket's
        // own stage.
        ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);
        each.spoil(ticket);
        db.from(AUDITO).remove();
        // Taken after the damage, so the comparison covers only what the refused posting does. The
        // audit is left out of it, as its rows do change, and is checked separately.
        const QStringList before = everything(false);

        EXPECT_EQ(postSale(context, ticket), each.result);
        EXPECT_EQ(everything(false), before);
        EXPECT_EQ(audit().join(""), each.audited);
    }
    // Of all the refusals only the missing range is shown to the person, and in full, while the
    // audit row above is cut at 80 characters.
    EXPECT_THAT(person.shown, ElementsAre("No se encontró CAE, Imposible Generar Comprobantes"));
}

// A till that takes a sale back while the daemon posts it finds it as it left it, whichever write of the posting meets
// it first: the posting takes itself back.
TEST_F(Posting, ASaleMovedWhileItIsPostedIsLeftAsItWasFound) {
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    const DocumentKey invoice = fiscalDocumentsOf(context, ticket).at(0);
    const QStringList before = everything(false);
    // The hook runs in the middle of the posting and writes through the test's own db, so its
    // change to Pending is undone together with the posting. That is why the sale is found
    // confirmed afterwards and the second attempt succeeds.
    person.whenStatusShown = [&](const QString& status) {
        if (status.contains("Confirmando"))
            db.from(KVENTA).key(invoice.type, invoice.number).update({{KVENTA.kvenstatus, SaleStatus::Pending}});
    };
    EXPECT_EQ(postSale(context, invoice), PostingResult::NotConfirmed);
    person.whenStatusShown = {};
    EXPECT_EQ(everything(false), before);
    EXPECT_EQ(postSale(context, invoice), PostingResult::Posted);
}

TEST_F(Posting, ADocumentIsMadeOnlyOnce) {
    post(sale().line(goods(100)).paid(paper::cash, 100));
    // The invoice is already marked as posted, so its status alone stops this attempt.
    EXPECT_EQ(postSale(context, firstInvoice), PostingResult::NotConfirmed);

    // Forcing the status back gets past that first check; the document already stored then stops
    // the posting before it moves stock a second time.
    db.from(KVENTA).update({{KVENTA.kvenstatus, SaleStatus::Confirmed}});
    EXPECT_EQ(postSale(context, firstInvoice), PostingResult::Duplicate);
    EXPECT_EQ(audit().back(), "No se procesó FCDOTAA       1 DUPLICADO");
    EXPECT_EQ(db.from(STKMOV).count(), 1);
}

TEST_F(Posting, ATicketWaitsForADocumentThatCannotBePosted) {
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    // Its value has more digits than a document can hold.
    db.from(KVENTA1).key(firstInvoice.type).update({{KVENTA1.kvenprecio, 90'000'000}, {KVENTA1.kvencantid, 9000}});

    EXPECT_EQ(postSale(context, ticket), PostingResult::Refused);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);
    EXPECT_THAT(documents(), IsEmpty());
    // The reason is recorded against the invoice that failed, not against the ticket that waits
    // for it.
    EXPECT_THAT(audit(), ElementsAre(HasText("El Demonio NO procesó FCDOTAA      1")));
}

/// A sale posted alone draws from what is stored as it draws; a number that another writer stores before its
/// collection goes in is that writer's, and the sale is refused rather than settle its ticket on that document.
TEST_F(Posting, ACollectionWhoseNumberIsStoredBeforeItGoesInIsRefused) {
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    // Just after each draw has read the stored numbers.
    bool drawing = false;
    db.observe([&](std::string_view sql) {
        // The flag set by the previous statement is cleared before inserting, so the insert cannot
        // set off another one if it is observed as well.
        if (std::exchange(drawing, false))
            db.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"}, {DOCUME.DocuNro, 1}, {DOCUME.DocuComent, "AJENO"}});
        drawing = QString::fromUtf8(sql).startsWith(R"(SELECT "docume"."docunro")", Qt::CaseInsensitive);
    });
    const PostingResult result = postSale(context, ticket);
    // Removed before any further query, because the observer refers to a local variable and would
    // go on inserting.
    db.observe({});

    EXPECT_EQ(result, PostingResult::Refused);
    EXPECT_THAT(audit(), Contains("El Demonio NO procesó " + spaced(ticket, 6) + "      7 Clave duplicada: CCDO AA 1"));
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);
    // The invoice was posted in its own stage and stays, unpaid. The inserted CCDO AA 1 is gone
    // because it was written during the refused posting and was undone with it.
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 100, 100 pending"));
    EXPECT_THAT(instruments(), IsEmpty());
}

} // namespace
} // namespace noctar
