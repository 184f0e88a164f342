#include "tests/support/daemon/posting_test.hpp"

#include "daemon/batch/refusal.hpp"
#include "ground/core/dates.hpp"
#include "ground/db/sql.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"
#include "tests/support/daemon/batch.hpp"

#include <QRegularExpression>

#include <set>
#include <thread>

namespace noctar {
namespace {

using Posting = PostingTest;
using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

/// Posts the sales in one batch, and gives each one's result as it was reported.
std::vector<PostingResult> postInABatch(Context& context, const std::vector<DocumentKey>& sales) {
    std::vector<PostingResult> results;
    SalesPosting posting(context, {}, [&](const DocumentKey&, PostingResult result) { results.push_back(result); });
    for (const DocumentKey& sale : sales)
        posting.post(sale);
    posting.finish();
    return results;
}

/// Whether a statement writes a sale's status.
bool writesAStatus(std::string_view sql) {
    return (sql.starts_with("UPDATE") || sql.starts_with("WITH")) && sql.find("kvenstatus") != sql.npos;
}

/// Whether a statement is the last write of the second invoice among a batch's cash sales, offered as tickets. On a
/// file it is the third to write a status, after the first sale's invoice and ticket. On a server an invoice's rows and
/// status go in one statement as its part is kept, and a failure there takes the batch back: the invoice fails again
/// as it is posted alone after the first sale, in the fourth such statement.
std::function<bool(std::string_view)> secondInvoicesLastWrite() {
    if (testEngine() == tools::Engine::Sqlite)
        return [marked = 0](std::string_view sql) mutable { return writesAStatus(sql) && ++marked == 3; };
    return [invoices = 0](std::string_view sql) mutable {
        if (!writesAStatus(sql) || sql.find(R"("doculi")") == sql.npos)
            return false;
        ++invoices;
        return invoices == 2 || invoices == 4;
    };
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

// Beside tills that sell flat out one of them always waits for SQLite's file: a batch cut short for each would post a
// sale a turn, far fewer than they sell, and no ticket would be posted until they stopped. So a batch that begins a
// tenth of a second after the last whole one is whole too, and one that begins sooner is cut short.
TEST_F(Posting, BesideAWaitingWriterABatchIsCutShortUnlessTheLastWholeOneEndedATenthOfASecondAgo) {
    if (db.dialect() != db::Dialect::Sqlite)
        GTEST_SKIP() << "a server has no one writer";
    std::vector<DocumentKey> tickets;
    for (int sold = 0; sold < 6; ++sold)
        tickets.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
    int reported = 0;
    SalesPosting posting(context, {}, [&](const DocumentKey&, PostingResult result) {
        EXPECT_EQ(result, PostingResult::Posted);
        ++reported;
    });
    // Two tickets, the second posted while another program's writer waits for the batch; then whatever is open ends.
    const auto reportedBesideAWriter = [&](const DocumentKey& first, const DocumentKey& second) {
        posting.post(first);
        std::jthread writer([source = scratch.source(), hour = first.number] {
            db::Database(source).insert(AUDITO, {{AUDITO.AudiHora, QString::number(hour)}});
        });
        const QDateTime deadline = QDateTime::currentDateTime().addSecs(5);
        while (!db.keepsAWriterWaiting() && QDateTime::currentDateTime() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(db.keepsAWriterWaiting());
        posting.post(second);
        const int reportedThen = reported;
        posting.finish();
        return reportedThen;
    };

    EXPECT_EQ(reportedBesideAWriter(tickets[0], tickets[1]), 0) << "the first batch is whole";
    EXPECT_EQ(reportedBesideAWriter(tickets[2], tickets[3]), 4) << "cut short";
    clock.advance(SalesPosting::wholeBatchAtLeastEvery);
    EXPECT_EQ(reportedBesideAWriter(tickets[4], tickets[5]), 4) << "whole again";
    EXPECT_EQ(reported, 6);
}

TEST_F(Posting, ABatchTakesBackARefusedSaleAloneAndReportsEachOnceCommitted) {
    std::vector<DocumentKey> tickets;
    for (int sold = 0; sold < 3; ++sold)
        tickets.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
    const DocumentKey spoilt = fiscalDocumentsOf(context, tickets[1]).at(0);
    db.from(KVENTA1)
        .key(spoilt.type, spoilt.number)
        .update({{KVENTA1.kvenprecio, 90'000'000}, {KVENTA1.kvencantid, 9000}});

    std::vector<std::pair<DocumentKey, PostingResult>> reported;
    SalesPosting posting(context, {}, [&](const DocumentKey& sale, PostingResult result) {
        EXPECT_FALSE(db.inTransaction());
        reported.emplace_back(sale, result);
    });
    for (const DocumentKey& ticket : tickets)
        posting.post(ticket);
    posting.finish();

    EXPECT_THAT(reported, ElementsAre(Pair(tickets[0], PostingResult::Posted), Pair(tickets[1], PostingResult::Refused),
                                      Pair(tickets[2], PostingResult::Posted)));
    // What the batch kept for its end is written as the sales that it kept left it: the customer's row, the range's
    // counter and the workstation's reservation of the second collection, which the refused sale did not take.
    EXPECT_EQ(db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudTimeSt], clock.now());
    EXPECT_EQ(db.from(VTIPSUC).where(VTIPSUC.VDTiTip == QString("CCDO")).value(VTIPSUC.CAESUltNum), 2);
    const db::Row workstation = db.findOrBlank(LOGIN, context.workstation);
    EXPECT_EQ(std::pair(workstation[LOGIN.WkstDTip], workstation[LOGIN.WkstDNro]), std::pair(QString("CCDO AA"), 2));
    EXPECT_EQ(statusOf(context, tickets[0]), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, tickets[1]), SaleStatus::Confirmed);
    EXPECT_EQ(statusOf(context, spoilt), SaleStatus::Confirmed);
    EXPECT_EQ(statusOf(context, tickets[2]), SaleStatus::Posted);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 3: 100, settled"));
    EXPECT_THAT(audit(), Contains(HasText("El Demonio NO procesó FCDOTAA      2")));
}

// Read together, reference rows are found as each would be found alone: a text key with or without its trailing
// blanks, and a key that no row answers is missing without a second look.
TEST_F(Posting, ReferenceRowsReadTogetherAreFoundByTheirKeys) {
    const db::Transaction neverCommitted(db);
    db.insert(LOGIN, {{LOGIN.LogiWkSt, "CAJA7"}, {LOGIN.SucuCod, 3}});
    db.insert(LOGIN, {{LOGIN.LogiWkSt, "CAJA8"}, {LOGIN.SucuCod, 4}});
    TestBatch batch(context);
    BatchMemory& memory = batch.memory();
    int reads = 0;
    db.observe([&](std::string_view sql) { reads += QString::fromUtf8(sql).toLower().contains(R"(from "login")"); });
    memory.readByKeys(
        LOGIN, {{db::toValue(QString("CAJA7  "))}, {db::toValue(QString("CAJA8"))}, {db::toValue(QString("CAJA9"))}});
    const std::optional<db::Row> seven = memory.find(LOGIN, QString("CAJA7"));
    const std::optional<db::Row> eight = memory.find(LOGIN, QString("CAJA8 "));
    const std::optional<db::Row> nine = memory.find(LOGIN, QString("CAJA9"));
    db.observe({});

    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(seven && eight);
    EXPECT_EQ((*seven)[LOGIN.SucuCod], 3);
    EXPECT_EQ((*eight)[LOGIN.SucuCod], 4);
    EXPECT_FALSE(nine);
}

/// Inside a batch, every statement finds what the sales before it posted: their documents, stock movements, due dates,
/// instruments and their movements, and their posted status, written as each was posted. What every sale rewrites
/// (the customer's row, the range's counter, the workstation's reservation, the journal and the audit events) is
/// written once, when the batch ends.
TEST_F(Posting, ABatchWritesEachSaleAsItPostsIt) {
    const DocumentKey first = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    const DocumentKey second = sale().line(goods(100)).paid(paper::cash, 100).confirmed();
    const DocumentKey invoice = fiscalDocumentsOf(context, first).at(0);
    const db::Row customerBefore = db.findOrBlank(DEUDOR, ana);
    std::vector<DocumentKey> sales{invoice, first, fiscalDocumentsOf(context, second).at(0), second};
    SalesPosting posting(context, {}, [](const DocumentKey&, PostingResult) {});
    posting.expect(sales);
    posting.post(invoice);
    posting.post(first);

    ASSERT_TRUE(db.inTransaction());
    EXPECT_EQ(statusOf(context, invoice), SaleStatus::Posted);
    EXPECT_EQ(statusOf(context, first), SaleStatus::Posted);
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "FCDOTAA 1: 100, settled"));
    EXPECT_EQ(db.from(STKMOV).where(STKMOV.StkMTipo == invoice.type && STKMOV.StkMNro == invoice.number).count(), 1);
    EXPECT_EQ(db.from(DOCULI).key(invoice.type, invoice.number).count(), 1);
    EXPECT_EQ(db.from(VENCIM).key(invoice.type, invoice.number).count(), 2);
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC 100"));
    // What waits for the batch's end.
    EXPECT_EQ(db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudTimeSt], customerBefore[DEUDOR.DeudTimeSt]);
    EXPECT_EQ(db.from(VTIPSUC).key("CCDO").value(VTIPSUC.CAESUltNum), 0);
    EXPECT_EQ(db.findOrBlank(LOGIN, context.workstation)[LOGIN.WkstDNro], 0);
    EXPECT_EQ(db.from(LINAST).count(), 0);
    EXPECT_THAT(audit(), IsEmpty());

    posting.post(sales[2]);
    posting.post(second);
    posting.finish();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled",
                                         "FCDOTAA 1: 100, settled", "FCDOTAA 2: 100, settled"));
    EXPECT_EQ(db.findOrBlank(DEUDOR, ana)[DEUDOR.DeudTimeSt], clock.now());
    EXPECT_EQ(db.from(VTIPSUC).key("CCDO").value(VTIPSUC.CAESUltNum), 2);
    EXPECT_EQ(db.findOrBlank(LOGIN, context.workstation)[LOGIN.WkstDNro], 2);
    EXPECT_GT(db.from(LINAST).count(), 0);
    EXPECT_THAT(audit(), Contains(HasText("Confirma: FCDOTAA      2")));
}

/// The rows that wait for the batch's end are read once, locked, and then only through the batch's memory: a batch of
/// more sales reads them no more often, and none of its statements writes them before the last sale's status is
/// written.
TEST_F(Posting, NothingInsideABatchReadsWhatItWritesWhenItEnds) {
    const auto tickets = [this](int count) {
        std::vector<DocumentKey> sold;
        for (int ticket = 0; ticket < count; ++ticket)
            sold.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
        return sold;
    };
    const auto statementsOfABatch = [&](int sales) {
        const std::vector<DocumentKey> sold = tickets(sales);
        // A later stamp on the customer's row.
        clock.advance(std::chrono::minutes(1));
        std::vector<QString> statements;
        db.observe([&](std::string_view sql) { statements.push_back(QString::fromUtf8(sql)); });
        EXPECT_THAT(postInOneBatch(sold), Each(PostingResult::Posted));
        db.observe({});
        return statements;
    };
    const auto mentions = [](const QString& sql, const QString& table, std::initializer_list<const char*> verbs) {
        return std::ranges::any_of(verbs, [&](const char* verb) {
            return sql.contains(QString(R"(%1 "%2")").arg(verb, table), Qt::CaseInsensitive);
        });
    };
    const auto reads = [&](std::span<const QString> statements, const QString& table) {
        return std::ranges::count_if(statements, [&](const QString& sql) {
            return mentions(sql, table, {"from", "join"});
        });
    };
    const auto rewrites = [&](std::span<const QString> statements, const QString& table) {
        return std::ranges::count_if(statements, [&](const QString& sql) {
            // A journal entry that the batch opens goes in as it is opened, and is rewritten at the end.
            return mentions(sql, table, {"update"}) || (table != "CABAST" && mentions(sql, table, {"insert into"}));
        });
    };
    // The day's entries, the customer's row and the range are there before the batches that are compared.
    (void)statementsOfABatch(1);
    const std::vector<QString> ofTwo = statementsOfABatch(2);
    const std::vector<QString> ofFour = statementsOfABatch(4);

    const auto lastStatus = std::ranges::find_if(ofFour.rbegin(), ofFour.rend(),
                                                 [](const QString& sql) { return writesAStatus(sql.toStdString()); });
    ASSERT_NE(lastStatus, ofFour.rend());
    const std::span<const QString> posting(ofFour.begin(), lastStatus.base());
    const std::span<const QString> batchEnd(lastStatus.base(), ofFour.end());
    EXPECT_EQ(std::ranges::count_if(posting, [](const QString& sql) { return writesAStatus(sql.toStdString()); }), 8)
        << "each sale's own";
    for (const QString table : {"DEUDOR", "VTIPSUC", "CABAST", "LINAST", "COSAME", "AUDITO"}) {
        EXPECT_EQ(reads(ofFour, table), reads(ofTwo, table)) << table.toStdString();
        EXPECT_EQ(rewrites(posting, table), 0) << table.toStdString();
        EXPECT_GT(rewrites(batchEnd, table), 0) << table.toStdString();
    }
    EXPECT_EQ(std::ranges::count_if(posting, [&](const QString& sql) { return mentions(sql, "LOGIN", {"update"}); }), 0)
        << "the reservation";
    // On a server, where each statement is a round trip, the journal goes with the customer and the range.
    if (testEngine() == tools::Engine::Postgres) {
        EXPECT_EQ(std::ranges::count_if(batchEnd,
                                        [&](const QString& sql) {
                                            return mentions(sql, "LINAST", {"update"}) &&
                                                   mentions(sql, "DEUDOR", {"update"}) &&
                                                   mentions(sql, "VTIPSUC", {"update"});
                                        }),
                  1);
    }
}

/// Three cash sales of 100 posted in one batch, each of its documents and then its ticket writing its status as the
/// last write of its posting. The writes numbered `failing` fail, so that their sale is taken back to its savepoint
/// once all the rest of it has been posted, and the sales after it go on in the batch.
class SalesTakenBack : public PostingTest {
protected:
    std::vector<PostingResult> postFailingAt(std::function<bool(std::string_view)> fails) {
        std::vector<DocumentKey> tickets;
        for (int sold = 0; sold < 3; ++sold)
            tickets.push_back(sale().line(goods(100)).paid(paper::cash, 100).confirmed());
        db.observe([&](std::string_view sql) {
            if (fails(sql))
                throw db::OutOfRange("22003", "No cabe");
        });
        const std::vector<PostingResult> results = postInABatch(context, tickets);
        db.observe({});
        return results;
    }
};

TEST_F(SalesTakenBack, ASaleTakenBackLeavesNoTraceInTheBalanceThatTheNextOneMoves) {
    // The second invoice fails at its last write, once it has moved the balance.
    const std::vector<PostingResult> results = postFailingAt(secondInvoicesLastWrite());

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
    const std::vector<PostingResult> results =
        postFailingAt([marked = 0](std::string_view sql) mutable { return writesAStatus(sql) && ++marked == 4; });

    EXPECT_THAT(results, ElementsAre(PostingResult::Posted, PostingResult::Refused, PostingResult::Posted));
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 100, settled", "CCDO AA 2: 100, settled", "FCDOTAA 1: 100, settled",
                            "FCDOTAA 2: 100, 100 pending", "FCDOTAA 3: 100, settled"));
    EXPECT_EQ(db.from(VTIPSUC).key("CCDO").value(VTIPSUC.CAESUltNum), 2);
    // The movement of its instrument went with it.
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

    // In the batch, the second invoice fails at its last write, once its sales and cost entries have been posted to
    // the batch's open entries.
    db.observe([fails = secondInvoicesLastWrite()](std::string_view sql) mutable {
        if (fails(sql))
            throw db::OutOfRange("22003", "No cabe");
    });
    const std::vector<PostingResult> reported = postInABatch(context, tickets);
    db.observe({});

    EXPECT_THAT(reported, ElementsAre(PostingResult::Posted, PostingResult::Refused, PostingResult::Posted));
    EXPECT_EQ(everything(false), withoutTheSecond);
}

// On a server a batch sends each sale's rows without waiting for the answer. One that does not go in as sent, here the
// second invoice's due date, whose key a row holds already, takes the batch back, and its sales are posted again each
// alone, which adds to that row: they leave what posting each alone leaves, each sale once.
TEST_F(Posting, ARowThatDoesNotGoInAsSentPostsTheBatchAgainSaleBySale) {
    std::vector<DocumentKey> tickets;
    for (const int amount : {100, 200, 300})
        tickets.push_back(sale().line(goods(amount)).paid(paper::cash, amount).confirmed());
    const DocumentKey second{firstInvoice.type, firstInvoice.number + 1};
    db::Row due = [&] {
        const db::Transaction neverCommitted(db);
        for (const DocumentKey& ticket : tickets)
            EXPECT_EQ(postSale(context, ticket), PostingResult::Posted);
        return db.from(VENCIM).key(second.type, second.number).where(VENCIM.DocuAsoTip == second.type).first().value();
    }();
    ASSERT_TRUE(db.insert(VENCIM, {{VENCIM.DocuTip, due[VENCIM.DocuTip]},
                                   {VENCIM.DocuNro, due[VENCIM.DocuNro]},
                                   {VENCIM.DocuFchVto, due[VENCIM.DocuFchVto]},
                                   {VENCIM.DocuAsoTip, due[VENCIM.DocuAsoTip]},
                                   {VENCIM.DocuAsoNro, due[VENCIM.DocuAsoNro]},
                                   {VENCIM.VencTipo, due[VENCIM.VencTipo]}}));
    const QStringList alone = everythingPostedAlone(tickets);

    EXPECT_THAT(postInOneBatch(tickets), Each(PostingResult::Posted));
    EXPECT_EQ(everything(false), alone);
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
