#include "tests/support/daemon/posting_test.hpp"

#include "daemon/books/document_text.hpp"
#include "daemon/books/refusal.hpp"
#include "daemon/stock/movement.hpp"
#include "ground/core/dates.hpp"
#include "ground/db/sql.hpp"
#include "schema/company.hpp"
#include "tests/support/daemon/batch.hpp"

#include <QRegularExpression>

namespace noctar {
namespace {

using Posting = PostingTest;
using testing::_;
using testing::Contains;
using testing::Each;
using testing::IsEmpty;
using testing::Pair;

TEST_F(Posting, ACashSaleBecomesAPaidInvoiceWithItsStockAndJournal) {
    const DocumentKey ticket = post(sale().sells(yerba, 2, "100.00").paid(paper::cash, 244));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 244, settled", "FCDOTAA 1: 244, settled"));
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 244", "16/03/26 -244 CCDO AA 1"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC 244"));
    EXPECT_THAT(audit(), ElementsAre("Confirma: FCDOTAA      1      7", "Cancel: FCDOTAA       1 con CCDO AA      1"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(window(), 10'000);
    EXPECT_EQ(db.from(STKMOV).value(STKMOV.StkMLogCan), -2);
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
    db.from(KVENTA).update({{KVENTA.kvenXML, xml}, {KVENTA.kvenAdenda, "  " + QString(4000, u'a')}});
    ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);

    const db::Query lines = db.from(DOCULI).orderByKey();
    EXPECT_THAT(lines.values(DOCULI.DocuNroLin), ElementsAre(1, 2, 3));
    EXPECT_THAT(lines.values(DOCULI.DocuNetoLi), ElementsAre(171, 103, -0.1_dec));
    EXPECT_THAT(lines.values(DOCULI.DocuDescLi), ElementsAre(14.5_dec, 0, 0));
    EXPECT_THAT(lines.values(DOCULI.DocuBoniLi), ElementsAre(0, -3, 0));
    EXPECT_THAT(lines.values(DOCULI.DLinIndFac), ElementsAre(0, 0, 7));
    EXPECT_THAT(db.from(STKMOV).orderByKey().values(STKMOV.StkMPrec), ElementsAre(85.5_dec, 103));
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 291, 291 pending"));
    EXPECT_TRUE(db.from(DOCUME).value(DOCUME.DocuXML) == xml);
    EXPECT_EQ(db.from(DOCUME).value(DOCUME.DocuAdenda).size(), 4000);
}

TEST_F(Posting, TheHeaderCarriesTheFiguresOfItsCfeAndTheDueDatesAddUpToThem) {
    // 10.0246 at 1.22 is 12.23, which the CFE bills as 10.02 and 2.20: 12.22.
    const DocumentKey ticket =
        sale().line({.product = yerba, .quantity = 10.0246_dec, .price = 1, .vatRate = 22}).confirmed();
    ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);

    const db::Row posted = header(firstInvoice);
    EXPECT_EQ(posted[DOCUME.DocuNeto], 10.02_dec);
    EXPECT_EQ(posted[DOCUME.DocuIva], 2.2_dec);
    EXPECT_EQ(posted[DOCUME.DocuTotal], 12.22_dec);
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 12.22"));
}

TEST_F(Posting, ASaleTakesTheDayAndUserOfItsSessionOrElseItsOwn) {
    clock.set({today.addDays(1), QTime(0, 30)});
    post(sale().line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuFchEmi], today) << "the day on which its session opened";
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/03/26 100", "16/03/26 -100 CCDO AA 1"));
    EXPECT_EQ(header(firstInvoice)[DOCUME.DocuCorr], staff::cashier);

    post(StoredSale(context, "202603160451").line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(header({"FCDOTAA", 2})[DOCUME.DocuFchEmi], today.addDays(1));
    EXPECT_EQ(header({"FCDOTAA", 2})[DOCUME.DocuCorr], 45);
}

TEST_F(Posting, RoundingAloneLeavesNothingBehind) {
    shop.range("FCDOT").numbers(1'234'567, 2'000'000);
    post(sale().line({.kind = LineKind::Rounding, .product = yerba, .price = 0.1_dec}).paid(paper::cash, "0.10"));

    EXPECT_THAT(audit(), ElementsAre("Solo Redondeo: FCDOTAA 1234567"));
    EXPECT_EQ(statusOf(context, {"FCDOTAA", 1'234'567}), SaleStatus::Posted);
    EXPECT_EQ(db.from(DOCUME).count() + db.from(DOCULI).count() + db.from(VENCIM).count(), 0);
}

class CreditNotes : public PostingTest {
protected:
    void invoiceOnCredit(Decimal amount) { post(sale().line(goods(amount, nationalCurrency, in30Days))); }
};

TEST_F(CreditNotes, PayEveryInvoiceThatALineNamesAndKeepTheRest) {
    invoiceOnCredit(200);
    invoiceOnCredit(400);
    const DocumentKey second{"FCDOTAA", 2};
    post(sale().line(credit(200, firstInvoice, in30Days)).line(credit(120, second, in30Days)).line(goods(-80)));

    EXPECT_THAT(documents(),
                ElementsAre("FCDOTAA 1: 200, settled", "FCDOTAA 2: 400, 280 pending", "NCDOTAA 1: 400, 80 pending"));
    EXPECT_THAT(dueDates(second), ElementsAre("16/04/26 400", "16/04/26 -120 NCDOTAA 1"));
    EXPECT_EQ(header(firstNote)[DOCUME.DocuAfcNro], 2);
    EXPECT_EQ(balance(), 5); // (600 - 400) / 40
    EXPECT_EQ(db.from(STKMOV).value(db::sum(STKMOV.StkMLogCan)), 1);
}

TEST_F(CreditNotes, NeverPayMoreThanTheInvoiceOwes) {
    invoiceOnCredit(200);
    post(sale().line(credit(150, firstInvoice, in30Days)).line(credit(150, firstInvoice, in30Days)));

    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 200, 50 pending", "NCDOTAA 1: 300, 150 pending"));
    EXPECT_EQ(header(firstNote)[DOCUME.DocuComent], "Anulación de Venta FCDOTAA       1 (TICKAA        2)");
}

TEST_F(CreditNotes, LeaveADownPaymentToBeRefunded) {
    shop.profile(50).due(0, 50).due(30, 50);
    post(sale().line(goods(200, nationalCurrency, 50)).paid(paper::cash, 100));
    post(sale().line(credit(100, firstInvoice, 50)).paid(paper::cash, -50));

    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/03/26 100", "16/03/26 -100 CCDO AA 1", "16/04/26 100", "16/04/26 -50 NCDOTAA 1"));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "DEVO AA 1: 50, settled",
                                         "FCDOTAA 1: 200, 50 pending", "NCDOTAA 1: 100, settled"));
    EXPECT_EQ(balance(), 1.25_dec);
}

TEST_F(CreditNotes, ForReturnedContainersAreSettledByTheirRefund) {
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
    DocumentKey sell(qint64 product, Decimal vatRate, Decimal price) {
        return sale()
            .line({.product = product, .price = price, .vatRate = vatRate, .profile = cashProfile})
            .paid(paper::cash, (price * (100 + vatRate) / 100).rounded(2))
            .confirmed();
    }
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
    EXPECT_EQ(ledger(seed::accounts::rounding), 0);

    withoutRoundingAccount();
    const DocumentKey second = sellYerba();
    ASSERT_EQ(postSale(context, second), PostingResult::Posted) << audit().join('\n').toStdString();
    EXPECT_THAT(salesEntry(), ElementsAre(256.20_dec, 256.20_dec, 6.39_dec, 6.40_dec));
    EXPECT_EQ(db.from(LINAST).where(LINAST.Cod_imputa == seed::accounts::rounding).count(), 1);
    EXPECT_EQ(statusOf(context, second), SaleStatus::Posted);
    EXPECT_EQ(ledger(seed::accounts::cash), 256.20_dec);
    EXPECT_EQ(ledger(seed::accounts::sales), -210);
}

TEST_F(SalesEntryCents, AnEntryOffByMoreThanItsLinesRoundIsRefusedAlone) {
    // Without a rounding account to take it, a VAT code without its account leaves the entry short of all its VAT.
    withoutRoundingAccount();
    const DocumentKey good = sellYerba();
    const DocumentKey bad = sell(sugar, 10, 100);
    db.from(IVAS2).where(IVAS2.Cod_iva == shop.vatCode(10) && IVAS2.ItemIVA == "IV").update({{IVAS2.Cod_imputa, 0}});
    const DocumentKey badInvoice = fiscalDocumentsOf(context, bad).at(0);
    db.from(AUDITO).remove();

    EXPECT_THAT(postInOneBatch({good, bad}), ElementsAre(PostingResult::Posted, PostingResult::Posted,
                                                         PostingResult::Refused, PostingResult::Refused));
    EXPECT_EQ(statusOf(context, good), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, badInvoice), SaleStatus::Confirmed);
    EXPECT_THAT(salesEntry(), ElementsAre(128.10_dec, 128.10_dec, 3.19_dec, 3.20_dec));
    // The audit trail keeps 80 characters of a row: the currency and the figures come first.
    EXPECT_THAT(audit(), Contains("El Demonio NO procesó FCDOTAA      2      7 No balancea en pesos: 110,00/100,00"));

    db.from(AUDITO).remove();
    EXPECT_EQ(postSale(context, badInvoice), PostingResult::Refused);
    EXPECT_THAT(audit(),
                ElementsAre("El Demonio NO procesó FCDOTAA      2      7 No balancea en pesos: 110,00/100,00"));
}

TEST_F(Posting, ARefusalChangesNothingButTheAuditTrail) {
    struct Case {
        std::function<void(const DocumentKey& ticket)> spoil;
        PostingResult result;
        QString audited;
    };
    const auto setOn = [this](const db::Assignment& value) {
        return [this, value](const DocumentKey& key) { db.from(KVENTA).key(key.type, key.number).update({value}); };
    };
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
        const DocumentKey ticket =
            sale().line(goods(300)).paid(paper::cash, 10, dollarCurrency).paid(paper::cash, -90).confirmed();
        ASSERT_EQ(postSale(context, fiscalDocumentsOf(context, ticket).at(0)), PostingResult::Posted);
        each.spoil(ticket);
        db.from(AUDITO).remove();
        const QStringList before = everything(false);

        EXPECT_EQ(postSale(context, ticket), each.result);
        EXPECT_EQ(everything(false), before);
        EXPECT_EQ(audit().join(""), each.audited);
    }
    EXPECT_THAT(person.shown, ElementsAre("No se encontró CAE, Imposible Generar Comprobantes"));
}

TEST_F(Posting, ADocumentIsMadeOnlyOnce) {
    post(sale().line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(postSale(context, firstInvoice), PostingResult::NotConfirmed);

    db.from(KVENTA).update({{KVENTA.kvenstatus, SaleStatus::Confirmed}});
    EXPECT_EQ(postSale(context, firstInvoice), PostingResult::Duplicate);
    EXPECT_EQ(audit().back(), "No se procesó FCDOTAA       1 DUPLICADO");
    EXPECT_EQ(db.from(STKMOV).count(), 1);
}

TEST_F(Posting, ABatchMovesTheStockMovementsThatWaitApartOnceAThousandDo) {
    const bool apart = db::sql::recentPart(db.dialect(), STKMOV) != nullptr;
    const auto stored = [this] { return db.execSQL("SELECT COUNT(*) FROM STKMOV").rows.at(0).at(0).number(); };
    std::vector<db::Row> earlier;
    for (int number = 1; number <= 998; ++number)
        earlier.emplace_back(STKMOV, std::vector<db::Assignment>{{STKMOV.SisCod, systems::stock},
                                                                 {STKMOV.StkMTipo, "TMOV"},
                                                                 {STKMOV.StkMNro, number},
                                                                 {STKMOV.StkMFech, today.addDays(-2)}});
    ASSERT_EQ(db.insert(earlier), 998);

    post(sale().line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(db.recentRowCount(STKMOV), apart ? 999 : 0);
    EXPECT_EQ(stored(), apart ? 0 : 999);
    post(sale().line(goods(100)).paid(paper::cash, 100));
    EXPECT_EQ(db.recentRowCount(STKMOV), 0);
    EXPECT_EQ(stored(), 1000);
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.SisCod == systems::sales).count(), 2);
}

TEST_F(Posting, ATicketWaitsForADocumentThatCannotBePosted) {
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    // Its value has more digits than a document can hold.
    db.from(KVENTA1).key(firstInvoice.type).update({{KVENTA1.kvenprecio, 90'000'000}, {KVENTA1.kvencantid, 9000}});

    EXPECT_EQ(postSale(context, ticket), PostingResult::Refused);
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);
    EXPECT_THAT(documents(), IsEmpty());
    EXPECT_THAT(audit(), ElementsAre(HasText("El Demonio NO procesó FCDOTAA      1")));
}

/// Posts the sales in one batch, and gives each one's result as it was reported.
std::vector<PostingResult> postInABatch(Context& context, const std::vector<DocumentKey>& sales) {
    std::vector<PostingResult> results;
    SalesPosting posting(context, {}, [&](const DocumentKey&, PostingResult result) { results.push_back(result); });
    for (const DocumentKey& sale : sales)
        posting.post(sale);
    posting.finish();
    return results;
}

/// Whether a statement writes a sale's status: alone, or among the rows that a batch writes together when it ends.
bool writesAStatus(std::string_view sql) {
    return (sql.starts_with("UPDATE") || sql.starts_with("WITH")) && sql.find("kvenstatus") != sql.npos;
}

TEST_F(Posting, ABatchTakesBackARefusedSaleAloneAndReportsEachOnceCommitted) {
    std::vector<DocumentKey> tickets;
    for (int sold = 0; sold < 3; ++sold)
        tickets.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
    const DocumentKey spoilt = fiscalDocumentsOf(context, tickets[1]).at(0);
    db.from(KVENTA1)
        .key(spoilt.type, spoilt.number)
        .update({{KVENTA1.kvenprecio, 90'000'000}, {KVENTA1.kvencantid, 9000}});

    // The batch writes each customer's balance, each range's counter, the reservation and the sales' statuses once,
    // when it ends.
    std::map<QString, int> writes;
    db.observe([&](std::string_view sql) {
        const QString statement = QString::fromUtf8(sql);
        for (const char* table : {R"(UPDATE "DEUDOR")", R"(UPDATE "VTIPSUC")", R"(UPDATE "LOGIN")"})
            writes[table] += statement.startsWith(table, Qt::CaseInsensitive) ? 1 : 0;
        writes["status"] += writesAStatus(sql) ? 1 : 0;
    });
    std::vector<std::pair<DocumentKey, PostingResult>> reported;
    SalesPosting posting(context, {}, [&](const DocumentKey& sale, PostingResult result) {
        EXPECT_FALSE(db.inTransaction());
        reported.emplace_back(sale, result);
    });
    for (const DocumentKey& ticket : tickets)
        posting.post(ticket);
    posting.finish();
    db.observe({});

    EXPECT_THAT(reported, ElementsAre(Pair(tickets[0], PostingResult::Posted), Pair(tickets[1], PostingResult::Refused),
                                      Pair(tickets[2], PostingResult::Posted)));
    const bool onServer = testEngine() != tools::Engine::Sqlite;
    // On a server the balance, the counter and the reservation go in the same statement as the four statuses.
    EXPECT_EQ(writes["status"], onServer ? 1 : 4);
    EXPECT_EQ(writes[R"(UPDATE "DEUDOR")"], onServer ? 0 : 1);
    EXPECT_EQ(writes[R"(UPDATE "VTIPSUC")"], onServer ? 0 : 1);
    EXPECT_EQ(writes[R"(UPDATE "LOGIN")"], onServer ? 0 : 1);
    EXPECT_EQ(statusOf(context, tickets[0]), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, tickets[1]), SaleStatus::Confirmed);
    EXPECT_EQ(statusOf(context, spoilt), SaleStatus::Confirmed);
    EXPECT_EQ(statusOf(context, tickets[2]), SaleStatus::Posted);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 3: 100, settled"));
    EXPECT_THAT(audit(), Contains(HasText("El Demonio NO procesó FCDOTAA      2")));
}

/// Cash sales of 100, each an invoice and its ticket in the order in which the daemon meets them, posted as it posts
/// them: told which sales come, the posting reads their rows ahead. Each payment has a number of its own, as a till
/// gives it.
class ReadAhead : public PostingTest {
protected:
    std::vector<DocumentKey> cashSales(int count) {
        std::vector<DocumentKey> sales;
        for (int sold = 0; sold < count; ++sold) {
            const DocumentKey ticket =
                sale().line(goods(100)).paid(paper::cash, 100, nationalCurrency, ownNumber()).confirmed();
            sales.push_back(fiscalDocumentsOf(context, ticket).at(0));
            sales.push_back(ticket);
        }
        return sales;
    }

    std::vector<std::pair<DocumentKey, PostingResult>> postExpected(const std::vector<DocumentKey>& sales,
                                                                    const MissingPriceSource& askPrice = {}) {
        std::vector<std::pair<DocumentKey, PostingResult>> reported;
        SalesPosting posting(context, askPrice, [&](const DocumentKey& sale, PostingResult result) {
            reported.emplace_back(sale, result);
        });
        posting.expect(sales);
        for (const DocumentKey& sale : sales)
            posting.post(sale);
        posting.finish();
        return reported;
    }

    QString ownNumber() { return "CASH" + QString::number(++payments_); }

    /// Every table as posting each of the sales alone, one after another, leaves it; then taken back.
    QStringList postedEachAlone(const std::vector<DocumentKey>& sales) {
        const db::Transaction neverCommitted(db);
        for (const DocumentKey& one : sales)
            postSale(context, one);
        return everything(false);
    }

    int payments_ = 0; ///< the last payment's number
};

TEST_F(ReadAhead, SalesBeginWithAFewStatementsForAllOfThem) {
    const std::vector<DocumentKey> sales = cashSales(3);
    int headers = 0;
    int payments = 0;
    int collections = 0;
    db.observe([&](std::string_view sql) {
        // A server's names are in lower case.
        const QString statement = QString::fromUtf8(sql).toLower();
        headers += statement.startsWith("select") && statement.contains(R"("kventa"."kvenxml")") ? 1 : 0;
        payments += statement.startsWith("select") && statement.contains(R"(from "kpago")") ? 1 : 0;
        collections += statement.startsWith(R"(update "docume")") ? 1 : 0;
    });
    const auto reported = postExpected(sales);
    db.observe({});

    EXPECT_THAT(reported, Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(headers, 2); // the invoices' and the tickets'
    EXPECT_EQ(payments, 1);
    // The collections' settled headers go with the rows that the batch writes when it ends, on a server in one
    // statement; SQLite writes each invoice's and each collection's as its ticket settles them.
    EXPECT_EQ(collections, testEngine() == tools::Engine::Sqlite ? 6 : 0);
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled", "CCDO AA 3: 100, settled",
                            "FCDOTAA 1: 100, settled", "FCDOTAA 2: 100, settled", "FCDOTAA 3: 100, settled"));
}

// A ticket is stamped after its documents, and so mostly posted by a later batch than its invoice: the batch reads the
// invoices' headers and due dates for all its tickets at once, where each ticket read its documents, locked its
// invoice's header and read its due dates.
TEST_F(ReadAhead, TicketsReadTheInvoicesThatAnEarlierBatchPostedAllAtOnce) {
    const std::vector<DocumentKey> sales = cashSales(3);
    const QStringList eachAlone = postedEachAlone(sales);
    std::vector<DocumentKey> invoices;
    std::vector<DocumentKey> tickets;
    for (const DocumentKey& sale : sales)
        (sale.isTicket() ? tickets : invoices).push_back(sale);
    EXPECT_THAT(postExpected(invoices), Each(Pair(_, PostingResult::Posted)));
    int documentReads = 0;
    int headerLocks = 0;
    int dueDateReads = 0;
    db.observe([&](std::string_view sql) {
        const QString statement = QString::fromUtf8(sql).toLower();
        if (!statement.startsWith("select"))
            return;
        documentReads += statement.contains(R"(left join "docume")") ? 1 : 0;
        headerLocks += statement.startsWith(R"(select "docume")") && statement.contains("for update") ? 1 : 0;
        dueDateReads += statement.contains(R"(from "vencim")") ? 1 : 0;
    });
    const auto reported = postExpected(tickets);
    db.observe({});

    EXPECT_THAT(reported, Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(documentReads, 1); // the first ticket's, which the batch begins with before it reads ahead
    EXPECT_EQ(headerLocks, testEngine() == tools::Engine::Sqlite ? 0 : 1); // SQLite's file is the batch's
    EXPECT_EQ(dueDateReads, 1);
    EXPECT_EQ(everything(false), eachAlone);
}

TEST_F(ReadAhead, ABatchEndsOnceItHasLastedItsLongest) {
    const std::vector<DocumentKey> sales = cashSales(2);
    std::vector<DocumentKey> reported;
    SalesPosting posting(context, {}, [&](const DocumentKey& sale, PostingResult) { reported.push_back(sale); });
    posting.expect(sales);
    posting.post(sales[0]);
    clock.advance(SalesPosting::longestBatch(db.dialect()) - std::chrono::milliseconds(1));
    posting.post(sales[1]);
    EXPECT_THAT(reported, IsEmpty()); // a sale is reported once its batch has committed

    // The second invoice ends the batch, which keeps it posted, and its ticket begins the next.
    clock.advance(std::chrono::milliseconds(1));
    posting.post(sales[2]);
    EXPECT_THAT(reported, ElementsAre(sales[0], sales[1], sales[2]));
    posting.post(sales[3]);
    posting.finish();
    EXPECT_THAT(reported, ElementsAre(sales[0], sales[1], sales[2], sales[3]));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 2: 100, settled"));
}

// A batch that ended early, as one does beside a till that waits for SQLite's file, was short: the next one reads ahead
// for twice as many sales as it posted, and twice as many again at each reading after that, which all end as they
// would read at once.
TEST_F(ReadAhead, ABatchAfterAShortOneReadsAheadInGrowingParts) {
    const std::vector<DocumentKey> sales = cashSales(8);
    const QStringList eachAlone = postedEachAlone(sales);
    int headerReads = 0;
    db.observe([&](std::string_view sql) {
        const QString statement = QString::fromUtf8(sql).toLower();
        headerReads += statement.startsWith("select") && statement.contains(R"("kventa"."kvenxml")") ? 1 : 0;
    });
    std::vector<std::pair<DocumentKey, PostingResult>> reported;
    SalesPosting posting(context, {},
                         [&](const DocumentKey& sale, PostingResult result) { reported.emplace_back(sale, result); });
    posting.expect(sales);
    posting.post(sales[0]);
    clock.advance(SalesPosting::longestBatch(db.dialect()));
    posting.post(sales[1]);
    EXPECT_EQ(reported.size(), 2U); // the first batch ends with its first sale
    for (std::size_t next = 2; next < sales.size(); ++next)
        posting.post(sales[next]);
    posting.finish();
    db.observe({});

    // The invoices' headers and the tickets' in one read each: all sixteen at the first batch's start, then four,
    // eight and the last two.
    EXPECT_EQ(headerReads, 2 * 4);
    ASSERT_EQ(reported.size(), sales.size());
    for (std::size_t at = 0; at < sales.size(); ++at)
        EXPECT_EQ(reported[at], std::pair(sales[at], PostingResult::Posted)) << at;
    EXPECT_EQ(everything(false), eachAlone);
}

TEST_F(ReadAhead, ASaleIsPostedOnceWhereverItComesAndOnlyWhileConfirmed) {
    std::vector<DocumentKey> sales = cashSales(3);
    // The first ticket posts its invoice, which then comes again; a till has taken the third sale back.
    std::swap(sales[0], sales[1]);
    sales.push_back(sales[1]);
    for (const DocumentKey& takenBack : {sales[4], sales[5]})
        db.from(KVENTA).key(takenBack.type, takenBack.number).update({{KVENTA.kvenstatus, SaleStatus::Pending}});

    EXPECT_THAT(postExpected(sales),
                ElementsAre(Pair(sales[0], PostingResult::Posted), Pair(sales[1], PostingResult::NotConfirmed),
                            Pair(sales[2], PostingResult::Posted), Pair(sales[3], PostingResult::Posted),
                            Pair(sales[4], PostingResult::NotConfirmed), Pair(sales[5], PostingResult::NotConfirmed),
                            Pair(sales[1], PostingResult::NotConfirmed)));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 2: 100, settled"));
    EXPECT_EQ(db.from(STKMOV).count(), 2);
}

TEST_F(ReadAhead, ABatchThatEndsOrTakesASaleBackBeforeTheSalesReadAheadHasThemReadAgain) {
    shop.costCriterion("PREC");
    shop.product(200, "SIN PRECIO");
    std::vector<DocumentKey> sales = cashSales(1);
    // Its price is asked, for which the batch commits, and the next batch posts it again.
    const DocumentKey unpriced = sale().sells(200, 1, 50).paid(paper::cash, 61).confirmed();
    sales.push_back(fiscalDocumentsOf(context, unpriced).at(0));
    sales.push_back(unpriced);
    // Its value has more digits than a document can hold: it is taken back to its savepoint.
    const DocumentKey spoilt = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    const DocumentKey spoiltInvoice = fiscalDocumentsOf(context, spoilt).at(0);
    db.from(KVENTA1)
        .key(spoiltInvoice.type, spoiltInvoice.number)
        .update({{KVENTA1.kvenprecio, 90'000'000}, {KVENTA1.kvencantid, 9000}});
    sales.push_back(spoiltInvoice);
    sales.push_back(spoilt);
    std::ranges::copy(cashSales(1), std::back_inserter(sales));

    int asked = 0;
    const auto reported = postExpected(sales, [&](const MissingPrice&) {
        EXPECT_FALSE(db.inTransaction());
        ++asked;
        return UnitPrice{};
    });

    EXPECT_THAT(reported, ElementsAre(Pair(sales[0], PostingResult::Posted), Pair(sales[1], PostingResult::Posted),
                                      Pair(sales[2], PostingResult::Posted), Pair(sales[3], PostingResult::Posted),
                                      Pair(sales[4], PostingResult::Refused), Pair(sales[5], PostingResult::Refused),
                                      Pair(sales[6], PostingResult::Posted), Pair(sales[7], PostingResult::Posted)));
    EXPECT_GT(asked, 0);
    EXPECT_EQ(statusOf(context, spoiltInvoice), SaleStatus::Confirmed);
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 61, settled", "CCDO AA 3: 100, settled",
                            "FCDOTAA 1: 100, settled", "FCDOTAA 2: 61, settled", "FCDOTAA 4: 100, settled"));
}

/// A batch writes its new invoices' rows when it ends. A credit note that it posts after an invoice has them written
/// first, as it pays the invoice from its due dates and reads its lines; and a key that another writer has taken
/// meanwhile takes the batch back, to be posted again sale by sale, rather than leave that writer's row for the
/// invoice's own.
TEST_F(ReadAhead, ACreditNoteAfterItsInvoiceInOneBatchSeesTheInvoicesRows) {
    const DocumentKey onCredit = sale().line(goods(200, nationalCurrency, PostingTest::in30Days)).confirmed();
    const DocumentKey returned = sale().line(credit(150, firstInvoice, PostingTest::in30Days)).confirmed();
    const std::vector<DocumentKey> sales{firstInvoice, firstNote, onCredit, returned};
    const QStringList eachAlone = postedEachAlone(sales);

    EXPECT_THAT(postExpected(sales), Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(everything(false), eachAlone);
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 200, 50 pending", "NCDOTAA 1: 150, settled"));
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/04/26 200", "16/04/26 -150 NCDOTAA 1"));
}

// Read together, reference rows are found as each would be found alone: a text key with or without its trailing
// blanks, and a key that no row answers is missing without a second look.
TEST_F(Posting, ReferenceRowsReadTogetherAreFoundByTheirKeys) {
    const db::Transaction neverCommitted(db);
    db.insert(LOGIN, {{LOGIN.LogiWkSt, "CAJA7"}, {LOGIN.SucuCod, 3}});
    db.insert(LOGIN, {{LOGIN.LogiWkSt, "CAJA8"}, {LOGIN.SucuCod, 4}});
    TestBatch batch(context);
    Books& books = batch.books();
    int reads = 0;
    db.observe([&](std::string_view sql) { reads += QString::fromUtf8(sql).toLower().contains(R"(from "login")"); });
    books.readByKeys(
        LOGIN, {{db::toValue(QString("CAJA7  "))}, {db::toValue(QString("CAJA8"))}, {db::toValue(QString("CAJA9"))}});
    const std::optional<db::Row> seven = books.find(LOGIN, QString("CAJA7"));
    const std::optional<db::Row> eight = books.find(LOGIN, QString("CAJA8 "));
    const std::optional<db::Row> nine = books.find(LOGIN, QString("CAJA9"));
    db.observe({});

    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(seven && eight);
    EXPECT_EQ((*seven)[LOGIN.SucuCod], 3);
    EXPECT_EQ((*eight)[LOGIN.SucuCod], 4);
    EXPECT_FALSE(nine);
}

/// What a batch holds unwritten is written before the first statement that may read or write it, whoever makes it, and
/// only then; a key taken meanwhile refuses the statement.
TEST_F(Posting, ARowThatTheBatchHoldsIsWrittenBeforeAStatementThatMayTouchIt) {
    const db::Transaction neverCommitted(db);
    TestBatch batch(context, {}, NewDocuments::HeldForTheEnd);
    Books& books = batch.books();
    const DocumentKey held{"FCDOTAA", 41};
    const auto movement = [](qint64 product, int line) {
        return db::Row(STKMOV, {{STKMOV.SisCod, "VTA"},
                                {STKMOV.StkMTipo, "FCDOTAA"},
                                {STKMOV.StkMNro, 41},
                                {STKMOV.StkMLin, line},
                                {STKMOV.Cod_prod, product},
                                {STKMOV.StkMFech, today},
                                {STKMOV.StkMLogCan, -1}});
    };
    books.holdIssuedRows(
        db::Row(DOCUME, {{DOCUME.DocuTip, held.type}, {DOCUME.DocuNro, held.number}, {DOCUME.DocuPend, 100}}),
        {movement(yerba, 1)}, {});

    EXPECT_FALSE(db.find(DOCUME, held.type, 42));
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.Cod_prod == yerba + 1).count(), 0);
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.Cod_prod == yerba && STKMOV.StkMFech < today).count(), 0);
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.Cod_prod == yerba && STKMOV.StkMLogCan > 0).count(), 0);
    EXPECT_TRUE(books.holdsUnwritten(held));
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.Cod_prod == yerba && STKMOV.StkMFech == today).count(), 1);
    EXPECT_FALSE(books.holdsUnwritten(held));
    EXPECT_EQ(db.from(DOCUME).key(held.type, held.number).value(DOCUME.DocuPend), 100);

    // A change of a stored header is met as stored and as changed.
    db::Row header = *books.issuedHeader(held);
    books.headerChanged(header.set(DOCUME.DocuPend, 0));
    EXPECT_EQ(db.from(DOCUME).where(DOCUME.DocuPend == 40).count(), 0);
    EXPECT_EQ(db.from(DOCUME).where(DOCUME.DocuPend > 0).count(), 0);
    EXPECT_EQ(db.from(DOCUME).key(held.type, held.number).value(DOCUME.DocuPend), 0);

    const DocumentKey taken{"FCDOTAA", 43};
    db.insert(DOCUME, {{DOCUME.DocuTip, taken.type}, {DOCUME.DocuNro, taken.number}, {DOCUME.DocuComent, "AJENO"}});
    books.holdIssuedRows(db::Row(DOCUME, {{DOCUME.DocuTip, taken.type}, {DOCUME.DocuNro, taken.number}}), {}, {});
    EXPECT_THROW((void)db.from(DOCUME).key(taken.type, taken.number).value(DOCUME.DocuComent), Refusal);
    {
        const db::IgnoringUnwritten countedApart(db);
        EXPECT_EQ(db.from(DOCUME).key(taken.type, taken.number).value(DOCUME.DocuComent), "AJENO");
    }
}

TEST_F(ReadAhead, AKeyTakenBeforeTheBatchWritesItsInvoicesTakesTheBatchBack) {
    if (db.dialect() == db::Dialect::Sqlite)
        GTEST_SKIP() << "on SQLite each invoice is written as it is posted";
    const std::vector<DocumentKey> sales = cashSales(3);
    const QStringList eachAlone = postedEachAlone(sales);
    // Just before the batch writes its invoices' lines, the second invoice's header is stored by someone else.
    bool taken = false;
    db.observe([&](std::string_view sql) {
        if (!taken && !sql.starts_with("SELECT") &&
            QString::fromUtf8(sql).contains(R"("DOCULI")", Qt::CaseInsensitive)) {
            taken = true;
            db.insert(
                DOCUME,
                {{DOCUME.DocuTip, sales[2].type}, {DOCUME.DocuNro, sales[2].number}, {DOCUME.DocuComent, "AJENO"}});
        }
    });
    const std::vector<std::pair<DocumentKey, PostingResult>> reported = postExpected(sales);
    db.observe({});

    ASSERT_TRUE(taken);
    EXPECT_THAT(reported, Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(reported.size(), sales.size());
    EXPECT_EQ(everything(false), eachAlone);
    EXPECT_THAT(audit(), testing::Not(Contains(HasText("NO procesó"))));
}

/// A batch draws its collections' numbers from what it has read of the other workstations' reservations and of the
/// stored numbers, with the numbers that its own collections have taken, and reads each once, where each sale read
/// both: every collection draws the number that its sale posted alone draws.
TEST_F(ReadAhead, EachCollectionOfABatchDrawsTheNumberThatItsSalePostedAloneDraws) {
    const auto storedByHand = [this](std::initializer_list<int> numbers) {
        for (const int number : numbers)
            db.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"}, {DOCUME.DocuNro, number}, {DOCUME.DocuFchEmi, today}});
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<std::vector<DocumentKey>()> sales;
        std::vector<int> drawn; ///< the numbers of the collections that the sales posted, in order
        int reads;              ///< of the reservations and the stored numbers, in one batch
    };
    const auto cashSalesOf = [this](int count) { return [this, count] { return cashSales(count); }; };
    const Case cases[] = {
        // The first page of stored numbers holds 1 to 8, and the draw of 9 reads the next.
        {"another workstation's reservation in the way",
         [this] {
             shop.workstation("OTRO");
             db.from(LOGIN).key("OTRO").update({{LOGIN.WkstDTip, "CCDO AA"}, {LOGIN.WkstDNro, 2}});
         },
         cashSalesOf(9),
         {1, 3, 4, 5, 6, 7, 8, 9, 10},
         3},
        // 18 was drawn and never stored; the second draw looks back from 19 to 15, before the first page.
        {"a number stored inside the look-back",
         [&] {
             shop.range("CCDO").lastUsed(20);
             storedByHand({12, 13, 14, 15, 16, 17, 19, 20});
         },
         cashSalesOf(3),
         {18, 21, 22},
         3},
        // The sale paid in dollars draws 2 and is refused, as its collection's dollars cannot be valued in pesos.
        {"a sale taken back after its draw",
         [this] { shop.dollar().official(0); },
         [this] {
             std::vector<DocumentKey> sales = cashSales(1);
             const DocumentKey inDollars = sale().line(goods(390)).paid(paper::cash, 10, dollarCurrency).confirmed();
             sales.push_back(fiscalDocumentsOf(context, inDollars).at(0));
             sales.push_back(inDollars);
             std::ranges::copy(cashSales(1), std::back_inserter(sales));
             return sales;
         },
         {1, 2},
         2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        struct Posted {
            QStringList tables;
            std::vector<int> drawn;
            int reads = 0;
        };
        // Each way from the same shop, in a transaction that is never committed, its payments numbered alike.
        const int paymentsBefore = payments_;
        const auto posted = [&](bool inOneBatch) {
            const db::Transaction neverCommitted(db);
            payments_ = paymentsBefore;
            each.arrange();
            const std::vector<DocumentKey> sales = each.sales();
            Posted result;
            db.observe([&](std::string_view sql) {
                const QString statement = QString::fromUtf8(sql).toLower();
                result.reads += statement.startsWith(R"(select "login"."wkstdnro")") ||
                                        statement.startsWith(R"(select "docume"."docunro")")
                                    ? 1
                                    : 0;
            });
            if (inOneBatch) {
                postExpected(sales);
            } else {
                for (const DocumentKey& sale : sales)
                    postSale(context, sale);
            }
            db.observe({});
            result.tables = everything(false);
            result.drawn =
                db.from(DOCUME).key("CCDO AA").where(DOCUME.DocuComent != "").orderByKey().values(DOCUME.DocuNro);
            return result;
        };
        const Posted alone = posted(false);
        const Posted batched = posted(true);
        EXPECT_EQ(batched.tables, alone.tables);
        EXPECT_THAT(batched.drawn, testing::ElementsAreArray(each.drawn));
        EXPECT_EQ(batched.reads, each.reads);
    }
}

/// The range runs out at the third sale's draw, which passes over the last number, stored by hand: the sale is refused,
/// and the operator told, with no transaction open, as when it is posted alone.
TEST_F(ReadAhead, ARangeThatRunsOutWithinTheBatchRefusesTheSaleThatFindsItSpent) {
    shop.range("CCDO").numbers(1, 3).cae(90'000'000'001);
    db.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"}, {DOCUME.DocuNro, 3}, {DOCUME.DocuFchEmi, today}});
    const std::vector<DocumentKey> sales = cashSales(3);

    EXPECT_THAT(postExpected(sales),
                ElementsAre(Pair(sales[0], PostingResult::Posted), Pair(sales[1], PostingResult::Posted),
                            Pair(sales[2], PostingResult::Posted), Pair(sales[3], PostingResult::Posted),
                            Pair(sales[4], PostingResult::Posted), Pair(sales[5], PostingResult::Refused)));
    EXPECT_THAT(person.shown, ElementsAre("CAE Agotado, Imposible Generar Comprobantes"));
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled", "CCDO AA 3: 0, 0 pending",
                            "FCDOTAA 1: 100, settled", "FCDOTAA 2: 100, settled", "FCDOTAA 3: 100, 100 pending"));
    EXPECT_EQ(db.from(VTIPSUC).key("CCDO").value(VTIPSUC.CAESUltNum), 2);
    const db::Row reserved = db.findOrBlank(LOGIN, context.workstation);
    EXPECT_EQ(reserved[LOGIN.WkstDTip] + ' ' + QString::number(reserved[LOGIN.WkstDNro]), "CCDO AA 2");
}

/// A number that another writer stores while a batch runs is one that the batch's draws no longer see: the collection
/// that draws it cannot go in, and the batch is taken back and posted again sale by sale, each of which draws from
/// what is stored then, rather than leave that writer's document for the collection's own.
TEST_F(ReadAhead, ANumberThatAnotherWriterStoresDuringTheBatchTakesTheBatchBack) {
    if (db.dialect() == db::Dialect::Sqlite)
        GTEST_SKIP() << "on SQLite nobody else writes while the batch holds the file";
    const std::vector<DocumentKey> sales = cashSales(3);
    db::Database theirs(scratch.source());
    const auto storeTheirs = [&] {
        theirs.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"}, {DOCUME.DocuNro, 2}, {DOCUME.DocuComent, "AJENO"}});
    };
    storeTheirs();
    const QStringList eachAlone = postedEachAlone(sales);
    theirs.from(DOCUME).key("CCDO AA", 2).remove();
    // As the first collection goes in, once the batch has read the stored numbers.
    bool stored = false;
    db.observe([&](std::string_view sql) {
        if (!stored && QString::fromUtf8(sql).contains(R"(INSERT INTO "DOCUME")", Qt::CaseInsensitive)) {
            stored = true;
            storeTheirs();
        }
    });
    std::vector<std::pair<DocumentKey, PostingResult>> eachPostedOnce;
    for (const DocumentKey& sale : sales)
        eachPostedOnce.emplace_back(sale, PostingResult::Posted);
    EXPECT_EQ(postExpected(sales), eachPostedOnce);
    db.observe({});

    ASSERT_TRUE(stored);
    EXPECT_EQ(everything(false), eachAlone);
    EXPECT_THAT(db.from(DOCUME).key("CCDO AA").orderByKey().values(DOCUME.DocuNro), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(header({"CCDO AA", 2})[DOCUME.DocuComent], "AJENO");
}

/// A sale posted alone draws from what is stored as it draws; a number that another writer stores before its
/// collection goes in is that writer's, and the sale is refused rather than settle its ticket on that document.
TEST_F(Posting, ACollectionWhoseNumberIsStoredBeforeItGoesInIsRefused) {
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    // Just after each draw has read the stored numbers.
    bool drawing = false;
    db.observe([&](std::string_view sql) {
        if (std::exchange(drawing, false))
            db.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"}, {DOCUME.DocuNro, 1}, {DOCUME.DocuComent, "AJENO"}});
        drawing = QString::fromUtf8(sql).startsWith(R"(SELECT "docume"."docunro")", Qt::CaseInsensitive);
    });
    const PostingResult result = postSale(context, ticket);
    db.observe({});

    EXPECT_EQ(result, PostingResult::Refused);
    EXPECT_THAT(audit(), Contains("El Demonio NO procesó " + spaced(ticket, 6) + "      7 Clave duplicada: CCDO AA 1"));
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Confirmed);
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1: 100, 100 pending"));
    EXPECT_THAT(instruments(), IsEmpty());
}

/// On a server a collection's header and its first instrument wait for the batch's end with the new invoices' rows.
/// What reads them by SQL before then has them written first: a refund of a ticket's change, which looks for the
/// instrument that it gives back, and a credit note, which reads the invoice's collection; a sale taken back after
/// issuing its collection drops it, and the next collection takes its number.
TEST_F(ReadAhead, ABatchLeavesTheCollectionsThatItHeldAsEachSalePostedAloneLeavesThem) {
    if (db.dialect() == db::Dialect::Sqlite)
        GTEST_SKIP() << "on SQLite each collection is written as it is posted";
    std::vector<DocumentKey> sales = cashSales(1);
    const auto add = [&](StoredSale& sold) {
        const DocumentKey ticket = sold.confirmed();
        std::ranges::copy(fiscalDocumentsOf(context, ticket), std::back_inserter(sales));
        sales.push_back(ticket);
    };
    add(sale()
            .line(goods(300))
            .paid(paper::cash, 10, dollarCurrency, ownNumber())
            .paid(paper::cash, -90, nationalCurrency, ownNumber()));
    add(sale().line(credit(100, firstInvoice)).paid(paper::cash, -100, nationalCurrency, ownNumber()));
    add(sale()
            .line(goods(200))
            .paid(paper::cash, 10, dollarCurrency, ownNumber())
            .paid(paper::cash, -190, nationalCurrency, ownNumber()));
    std::ranges::copy(cashSales(1), std::back_inserter(sales));
    const QStringList eachAlone = postedEachAlone(sales);
    // The fourth ticket meets a held row as its refund of change goes in, once its collection is issued: it is taken
    // back, and posted again in a batch of its own. A refund's header goes in at once, and alone.
    int refunds = 0;
    db.observe([&](std::string_view sql) {
        if (QString::fromUtf8(sql).startsWith(R"(INSERT INTO "DOCUME")", Qt::CaseInsensitive) && ++refunds == 3)
            throw db::LockTimeout("55P03", "held");
    });
    const std::vector<std::pair<DocumentKey, PostingResult>> reported = postExpected(sales);
    db.observe({});

    EXPECT_GE(refunds, 3);
    EXPECT_THAT(reported, ElementsAre(Pair(sales[0], PostingResult::Posted), Pair(sales[1], PostingResult::Posted),
                                      Pair(sales[2], PostingResult::Posted), Pair(sales[3], PostingResult::Posted),
                                      Pair(sales[4], PostingResult::Posted), Pair(sales[5], PostingResult::Posted),
                                      Pair(sales[6], PostingResult::Posted), Pair(sales[7], PostingResult::Posted),
                                      Pair(sales[8], PostingResult::Posted), Pair(sales[9], PostingResult::Posted)));
    EXPECT_EQ(everything(false), eachAlone);
}

/// The stored costs are searched for the products of all the documents read ahead, a statement for each of their
/// days; a product that the search leaves without a cost is searched further, alone.
TEST_F(ReadAhead, EachDocumentTakesItsCostsOnItsOwnDayFromOneSearchForTheBatch) {
    constexpr int mate = 102;
    shop.product(mate, "MATE");
    const auto bought = [&](qint64 product, Decimal cost, QDate date) {
        inBatch(context, [&](Books& books) {
            postStockMovement(books, {.system = systems::purchases,
                                      .document = {"FCOM", db.from(STKMOV).count() + 1},
                                      .date = date,
                                      .product = product,
                                      .quantity = 10,
                                      .unitAmount = cost,
                                      .currency = nationalCurrency});
        });
    };
    bought(yerba, 60, today.addDays(-5));
    bought(yerba, 70, today);
    bought(mate, 5, today.addMonths(-2)); // beyond the month that is searched together

    const QDateTime now = clock.now();
    clock.set({today.addDays(-1), QTime(18, 0)});
    // Of a session that is not on record, it takes the day of its stamp.
    const DocumentKey yesterdays =
        StoredSale(context, "202603150451").line(goods(100)).paid(paper::cash, 100).confirmed();
    clock.set(now);
    std::vector<DocumentKey> sales = cashSales(2);
    for (const DocumentKey& ticket : {yesterdays, sale().sells(mate, 1, 100).paid(paper::cash, 122).confirmed()}) {
        sales.push_back(fiscalDocumentsOf(context, ticket).at(0));
        sales.push_back(ticket);
    }
    int searchedTogether = 0;
    db.observe([&](std::string_view sql) {
        const QString statement = QString::fromUtf8(sql).toLower();
        // The products' newest dates, which the search of the movements on them follows.
        searchedTogether += statement.startsWith("select") && statement.contains(R"(from "produc")") &&
                                    statement.contains(R"(from "stkmov")")
                                ? 1
                                : 0;
    });
    const auto reported = postExpected(sales);
    db.observe({});

    EXPECT_THAT(reported, Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(searchedTogether, 2); // today's and yesterday's
    // Two of yerba today, one of yerba yesterday, before today's purchase, and one of mate.
    EXPECT_EQ(ledger(seed::accounts::costOfSales), 70 + 70 + 60 + 5);
}

/// A product's cost is searched further back only while the search has not passed over too many of its movements,
/// and the movements of the invoices that the batch holds count among them as if they were written.
TEST_F(ReadAhead, TheMovementsOfTheInvoicesThatTheBatchHoldsCountTowardsTheCostSearchsPatience) {
    constexpr int mate = 102;
    shop.product(mate, "MATE");
    const auto moved = [&](const char* type, Decimal quantity, Decimal cost, QDate date) {
        inBatch(context, [&](Books& books) {
            postStockMovement(books, {.system = systems::purchases,
                                      .document = {type, db.from(STKMOV).count() + 1},
                                      .date = date,
                                      .product = mate,
                                      .quantity = quantity,
                                      .unitAmount = cost,
                                      .currency = nationalCurrency});
        });
    };
    moved("FCOM", 200, 5, today.addMonths(-2));
    // The month before the sale holds as many movements as the search passes over before it gives up, but one.
    constexpr int patience = 150;
    for (int each = 0; each < patience; ++each)
        moved("DCOM", -1, 0, today.addDays(-10));
    const DocumentKey ticket = sale().sells(mate, 1, 100).paid(paper::cash, 122).confirmed();
    const std::vector<DocumentKey> sales{fiscalDocumentsOf(context, ticket).at(0), ticket};
    const QStringList eachAlone = postedEachAlone(sales);

    EXPECT_THAT(postExpected(sales), Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(everything(false), eachAlone);
    // The sale's own movement is the one too many: the purchase two months back is not reached.
    EXPECT_EQ(ledger(seed::accounts::costOfSales), 0);
}

/// A ticket is settled in the savepoint that posted its invoice just before. Should it fail there, both are taken back,
/// the invoice is posted again in a savepoint of its own and the ticket after it: the batch ends as if each sale had
/// had its own, with the invoice posted once, and a kill at any statement of it leaves each sale whole or untouched.
TEST_F(ReadAhead, ATicketThatFailsInItsInvoicesSavepointLeavesTheInvoicePostedOnce) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* heldIn; ///< the table that names a statement whose row is held once
        int heldAt;         ///< which of the statements naming it; none when 0
        bool refused;
    };
    const Case cases[] = {
        {"held once", [] {}, R"("OPFI")", 2, false},
        // In the part that found and locked the batch's journal entries, as their lines are read: they are then found
        // again.
        {"held once in the batch's first sale", [] {}, R"("LINAST")", 1, false},
        {"refused", [this] { shop.dollar().buying(0); }, "", 0, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        db.from(AUDITO).remove();
        std::vector<DocumentKey> sales = cashSales(1);
        const DocumentKey ticket =
            sale().line(goods(300)).paid(paper::cash, 10, dollarCurrency).paid(paper::cash, -90).confirmed();
        const DocumentKey invoice = fiscalDocumentsOf(context, ticket).at(0);
        sales.push_back(invoice);
        sales.push_back(ticket);
        std::ranges::copy(cashSales(1), std::back_inserter(sales));
        each.spoil();
        const QStringList eachAlone = postedEachAlone(sales);

        struct PowerCut : std::exception {};
        const auto failAt = [&](int statement) {
            db.observe([&, named = 0, left = statement](std::string_view sql) mutable {
                if (QString::fromUtf8(sql).contains(each.heldIn, Qt::CaseInsensitive) && ++named == each.heldAt)
                    throw db::LockTimeout("55P03", "held");
                if (left-- == 0)
                    throw PowerCut();
            });
        };
        {
            const db::Transaction neverCommitted(db);
            failAt(-1);
            EXPECT_THAT(postExpected(sales),
                        ElementsAre(Pair(sales[0], PostingResult::Posted), Pair(sales[1], PostingResult::Posted),
                                    Pair(invoice, PostingResult::Posted),
                                    Pair(ticket, each.refused ? PostingResult::Refused : PostingResult::Posted),
                                    Pair(sales[4], PostingResult::Posted), Pair(sales[5], PostingResult::Posted)));
            EXPECT_EQ(everything(false), eachAlone);
        }
        int stops = 0;
        for (int statement = 0;; ++statement, ++stops) {
            failAt(statement);
            try {
                postExpected(sales);
                break;
            } catch (const PowerCut&) {
                EXPECT_FALSE(db.inTransaction());
            }
        }
        db.observe({});
        EXPECT_GT(stops, 20);
        // A row held makes the posting pause, which moves on the clock that stamps the customers and the branch.
        const auto unstamped = [](QStringList rows) {
            rows.replaceInStrings(QRegularExpression(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)"), "(stamp)");
            return rows;
        };
        EXPECT_EQ(unstamped(everything(false)), unstamped(eachAlone));
        EXPECT_EQ(statusOf(context, invoice), SaleStatus::Posted);
        EXPECT_EQ(statusOf(context, ticket), each.refused ? SaleStatus::Confirmed : SaleStatus::Posted);
        const QStringList audited = audit();
        EXPECT_EQ(audited.filter("Confirma: " + spaced(invoice, 6)).size(), 1) << audited.join('\n').toStdString();
        EXPECT_EQ(audited.filter("NO procesó").join(""),
                  each.refused ? "El Demonio NO procesó " + spaced(ticket, 6) + "      7 Sin cotización del dólar"
                               : "");
    }
}

/// Three cash sales of 100 posted in one batch. The batch's statuses, written when it ends, fail, so that its sales are
/// posted again each alone, writing its own; there the `failing`th of their documents' statuses fails, so that its sale
/// is taken back once all the rest of it has been posted.
class SalesTakenBack : public PostingTest {
protected:
    std::vector<PostingResult> postFailingAt(int failing) {
        std::vector<DocumentKey> tickets;
        for (int sold = 0; sold < 3; ++sold)
            tickets.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
        int marked = 0;
        db.observe([&](std::string_view sql) {
            if (writesAStatus(sql) && (++marked == 1 || marked == failing + 1))
                throw db::OutOfRange("22003", "No cabe");
        });
        const std::vector<PostingResult> results = postInABatch(context, tickets);
        db.observe({});
        return results;
    }
};

TEST_F(SalesTakenBack, ASaleTakenBackLeavesNoTraceInTheBalanceThatTheNextOneMoves) {
    // The second invoice fails at its last write, once it has moved the balance.
    const std::vector<PostingResult> results = postFailingAt(3);

    EXPECT_THAT(results, ElementsAre(PostingResult::Posted, PostingResult::Refused, PostingResult::Posted));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(window(), 10'000);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 3: 100, settled"));
    EXPECT_THAT(audit(), Contains(HasText("El Demonio NO procesó FCDOTAA      2")));
}

TEST_F(SalesTakenBack, ASaleTakenBackHandsItsNumberOn) {
    shop.range("CCDO").cae(90'000'000'001);
    // The second ticket fails at its last write, once it has drawn and counted its collection's number.
    const std::vector<PostingResult> results = postFailingAt(4);

    EXPECT_THAT(results, ElementsAre(PostingResult::Posted, PostingResult::Refused, PostingResult::Posted));
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled", "FCDOTAA 1: 100, settled",
                            "FCDOTAA 2: 100, 100 pending", "FCDOTAA 3: 100, settled"));
    EXPECT_EQ(db.from(VTIPSUC).key("CCDO").value(VTIPSUC.CAESUltNum), 2);
    // The movement of its instrument, which the batch held, went with it.
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC 100", "CCDO AA 2: EFEC 100"));
    const db::Row reserved = db.findOrBlank(LOGIN, context.workstation);
    EXPECT_EQ(reserved[LOGIN.WkstDTip] + ' ' + QString::number(reserved[LOGIN.WkstDNro]), "CCDO AA 2");
}

TEST_F(Posting, ASaleTakenBackAfterItsJournalLeavesTheBatchsEntriesAsTheyWere) {
    std::vector<DocumentKey> tickets;
    for (const int amount : {100, 200, 300})
        tickets.push_back(sale().line(goods(amount)).paid(paper::cash, amount).confirmed());
    const QStringList withoutTheSecond = [&] {
        const db::Transaction neverCommitted(db);
        for (const DocumentKey& ticket : {tickets[0], tickets[2]})
            EXPECT_EQ(postSale(context, ticket), PostingResult::Posted);
        return everything(false);
    }();

    // The batch's statuses fail when it ends, and then, posted alone, the second invoice fails at its last write, once
    // its sales and cost entries have been posted.
    int marked = 0;
    db.observe([&](std::string_view sql) {
        if (writesAStatus(sql) && (++marked == 1 || marked == 4))
            throw db::OutOfRange("22003", "No cabe");
    });
    const std::vector<PostingResult> reported = postInABatch(context, tickets);
    db.observe({});

    EXPECT_THAT(reported, ElementsAre(PostingResult::Posted, PostingResult::Refused, PostingResult::Posted));
    EXPECT_EQ(everything(false), withoutTheSecond);
}

/// The month's sales are a few hundred pesos short of what their column holds, so that two sales of the batch fit and
/// one does not.
class FullMonth : public PostingTest {
protected:
    FullMonth() {
        db.insert(COSAME, {{COSAME.Cod_imputa, seed::accounts::sales},
                           {COSAME.RubFecha, dates::lastOfMonth(today)},
                           {COSAME.SucuCod, seed::mainBranch},
                           {COSAME.RubMnC, most - 300}});
    }

    Decimal monthsSales() {
        return db.from(COSAME)
            .key(seed::accounts::sales, dates::lastOfMonth(today), seed::mainBranch)
            .value(COSAME.RubMnC);
    }

    std::vector<std::pair<DocumentKey, PostingResult>> postInOneBatch(const std::vector<DocumentKey>& tickets,
                                                                      const MissingPriceSource& askPrice = {}) {
        std::vector<std::pair<DocumentKey, PostingResult>> reported;
        SalesPosting posting(context, askPrice, [&](const DocumentKey& sale, PostingResult result) {
            EXPECT_FALSE(db.inTransaction());
            reported.emplace_back(sale, result);
        });
        for (const DocumentKey& ticket : tickets)
            posting.post(ticket);
        posting.finish();
        return reported;
    }

    const Decimal most = 999'999'999'999;
};

TEST_F(FullMonth, AJournalThatItsBatchCannotWriteIsWrittenSaleBySale) {
    std::vector<DocumentKey> tickets;
    for (const int amount : {100, 500, 100})
        tickets.push_back(sale().line(goods(amount)).paid(paper::cash, amount).confirmed());

    EXPECT_THAT(postInOneBatch(tickets),
                ElementsAre(Pair(tickets[0], PostingResult::Posted), Pair(tickets[1], PostingResult::Refused),
                            Pair(tickets[2], PostingResult::Posted)));
    EXPECT_EQ(monthsSales(), most - 100);
    EXPECT_EQ(ledger(seed::accounts::sales), -200);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 3: 100, settled"));
    EXPECT_THAT(audit(), Contains(HasText("El Demonio NO procesó FCDOTAA      2")));
    EXPECT_EQ(statusOf(context, tickets[1]), SaleStatus::Confirmed);
}

TEST_F(FullMonth, ASaleWhoseBatchEndsUnderItStartsAgainWhenTheJournalCannotBeWritten) {
    std::vector<DocumentKey> tickets;
    for (const int amount : {100, 500, 100})
        tickets.push_back(sale().line(goods(amount)).paid(paper::cash, amount).confirmed());
    // The third ticket meets a held row once its invoice is posted, which ends the batch in the middle of its sale.
    int marked = 0;
    db.observe([&](std::string_view sql) {
        if (sql.starts_with("UPDATE") && sql.find("kvenstatus") != sql.npos && ++marked == 6)
            throw db::LockTimeout("55P03", "held");
    });

    EXPECT_THAT(postInOneBatch(tickets),
                ElementsAre(Pair(tickets[0], PostingResult::Posted), Pair(tickets[1], PostingResult::Refused),
                            Pair(tickets[2], PostingResult::Posted)));
    db.observe({});
    EXPECT_EQ(monthsSales(), most - 100);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 3: 100, settled"));
}

TEST_F(Posting, AMissingPriceIsAskedOnceWithNoTransactionOpen) {
    shop.costCriterion("PREC");
    shop.product(200, "SIN PRECIO");
    const DocumentKey ticket = sale().sells(200, 1, 50).sells(200, 1, 50).paid(paper::cash, 122).confirmed();

    std::vector<int> askedIn;
    const auto declines = [&](const MissingPrice& question) {
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(question.product, 200);
        EXPECT_THAT(documents(), IsEmpty());
        askedIn.push_back(question.wantedCurrency);
        return UnitPrice{};
    };
    EXPECT_EQ(postSale(context, ticket, declines), PostingResult::Posted);
    EXPECT_THAT(askedIn, ElementsAre(nationalCurrency, dollarCurrency));
    EXPECT_EQ(db.from(STKMOV).count(), 2);
}

/// A day that goes down every road: instalments, two currencies, change, a return, an order collected and given back.
class InterruptedPosting : public PostingTest {
protected:
    InterruptedPosting() {
        shop.profile(3).monthly(3);
        confirm(sale()
                    .finances(yerba, 3, 100, 3)
                    .sells(yerba, 1, 10, dollarCurrency)
                    .paid(paper::cash, 20, dollarCurrency)
                    .paid(paper::cash, -304));
        confirm(sale().line(credit(100, firstInvoice, 3)).line(goods(-50)).line(goods(30)).paid(paper::cash, -20));
        const DocumentKey order = orderToCollect(firstInvoice, today.addMonths(1), 80);
        confirm(sale().collects(order).paid(paper::cheque, 80, nationalCurrency, "777", 5));
        confirm(sale().line(givenBack(order, 80)).paid(paper::cash, -80));
        undisturbed_ = tablesAfterUndisturbedRun();
    }

    /// Has the nth statement from now throw.
    template <class Failure>
    void failAt(int statement, const Failure& failure) {
        db.observe([left = statement, failure](std::string_view) mutable {
            if (left-- == 0)
                throw failure;
        });
    }

    /// Posts the sales in one batch, as the daemon meets them, from the start again after each stop.
    void postInOneBatchStoppedEvery(int statements, bool readingAhead) {
        struct PowerCut : std::exception {};
        int stops = 0;
        for (int statement = 0;; statement += statements, ++stops) {
            failAt(statement, PowerCut());
            try {
                SalesPosting posting(context, {}, [this](const DocumentKey& sale, PostingResult result) {
                    EXPECT_TRUE(result != PostingResult::Posted || statusOf(context, sale) == SaleStatus::Posted);
                });
                if (readingAhead)
                    posting.expect(sales_);
                for (const DocumentKey& each : sales_)
                    posting.post(each);
                posting.finish();
                break;
            } catch (const PowerCut&) {
                EXPECT_FALSE(db.inTransaction());
            }
        }
        db.observe({});
        EXPECT_GT(stops, 5);
    }

    std::vector<DocumentKey> sales_;
    QStringList undisturbed_;

private:
    void confirm(StoredSale& sale) {
        const DocumentKey ticket = sale.confirmed();
        std::ranges::copy(fiscalDocumentsOf(context, ticket), std::back_inserter(sales_));
        sales_.push_back(ticket);
    }

    QStringList tablesAfterUndisturbedRun() {
        const db::Transaction neverCommitted(db);
        for (const DocumentKey& each : sales_)
            EXPECT_EQ(postSale(context, each), PostingResult::Posted) << audit().back().toStdString();
        return everything();
    }
};

TEST_F(InterruptedPosting, StoppedAtEachStatementInTurnEndsAsIfUndisturbed) {
    struct PowerCut : std::exception {};
    int stops = 0;
    for (const DocumentKey& each : sales_) {
        for (int statement = 0;; ++statement, ++stops) {
            failAt(statement, PowerCut());
            try {
                ASSERT_EQ(postSale(context, each), PostingResult::Posted);
                break;
            } catch (const PowerCut&) {
                continue;
            }
        }
    }
    db.observe({});
    EXPECT_GT(stops, 300);
    EXPECT_EQ(everything(), undisturbed_);
}

TEST_F(InterruptedPosting, StoppedInABatchLeavesEachSaleWholeOrUntouched) {
    postInOneBatchStoppedEvery(37, false);
    EXPECT_EQ(everything(), undisturbed_);
}

// Its rows read ahead, each sale posts exactly what it posts reading its own, and a kill still splits none.
TEST_F(InterruptedPosting, ReadAheadInABatchAndStoppedLeavesEachSaleWholeOrUntouched) {
    postInOneBatchStoppedEvery(23, true);
    EXPECT_EQ(everything(), undisturbed_);
}

TEST_F(InterruptedPosting, ADeadlockOrALockTimeOutRepeatsTheWholeSale) {
    const QDateTime start = clock.now();
    for (const DocumentKey& each : sales_) {
        clock.set(start); // the pauses must not add up to another time stamp
        if (each.isTicket())
            failAt(25, db::Deadlock("40P01", "deadlock"));
        else
            failAt(25, db::LockTimeout("55P03", "held"));
        EXPECT_EQ(postSale(context, each), PostingResult::Posted);
    }
    db.observe({});
    EXPECT_EQ(everything(false), undisturbed_.filter(QRegularExpression("^(?!AUDITO)")));
}

} // namespace
} // namespace noctar
