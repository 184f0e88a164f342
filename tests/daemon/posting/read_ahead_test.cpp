#include "tests/support/daemon/posting_test.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/stock/movement.hpp"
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
    int workstations = 0;
    db.observe([&](std::string_view sql) {
        // A server's names are in lower case.
        const QString statement = QString::fromUtf8(sql).toLower();
        headers += statement.startsWith("select") && statement.contains(R"("kventa"."kvenxml")") ? 1 : 0;
        payments += statement.startsWith("select") && statement.contains(R"(from "kpago")") ? 1 : 0;
        collections += statement.startsWith(R"(update "docume")") ? 1 : 0;
        workstations += statement.startsWith("select") && statement.contains(R"("login"."wkstusua")") ? 1 : 0;
    });
    const auto reported = postExpected(sales);
    db.observe({});

    EXPECT_THAT(reported, Each(Pair(_, PostingResult::Posted)));
    EXPECT_EQ(headers, 2); // the invoices' and the tickets'
    EXPECT_EQ(payments, 1);
    // The sales' workstations with this one, whose user and branch the entries and the numbers go by.
    EXPECT_EQ(workstations, 1);
    // A collection goes in settled, with its payment and its invoice's settled header, on a server in one statement;
    // SQLite writes each invoice's header on its own.
    EXPECT_EQ(collections, testEngine() == tools::Engine::Sqlite ? 3 : 0);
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

    // Past its longest the batch still takes the ticket that pays the invoice just posted, and ends with it: ended
    // between the two, it would leave what the ticket paid owed on the invoice for whoever reads it meanwhile.
    clock.advance(std::chrono::milliseconds(1));
    posting.post(sales[2]);
    EXPECT_THAT(reported, IsEmpty());
    posting.post(sales[3]);
    EXPECT_THAT(reported, ElementsAre(sales[0], sales[1], sales[2], sales[3]));
    posting.finish();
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

/// A credit note that a batch posts after an invoice pays the invoice from its due dates and reads its lines, which the
/// batch wrote as it posted the invoice.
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

/// A collection's header and its first instrument go in together as it is issued, and what reads them later in the
/// batch finds them: a refund of a ticket's change, which looks for the instrument that it gives back, and a credit
/// note, which reads the invoice's collection; a sale taken back after issuing its collection drops it, and the next
/// collection takes its number.
TEST_F(ReadAhead, ABatchLeavesTheCollectionsAsEachSalePostedAloneLeavesThem) {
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
        inBatch(context, [&](BatchMemory& memory) {
            postStockMovement(memory, {.system = systems::purchases,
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
        inBatch(context, [&](BatchMemory& memory) {
            postStockMovement(memory, {.system = systems::purchases,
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

} // namespace
} // namespace noctar
