#include "pos/sale/document/unfinished_sale.hpp"

#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/orders/order_pick_up.hpp"
#include "pos/till/state_files.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/power_cut/power_cut.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QFileInfo>
#include <QTemporaryDir>

namespace pos {
namespace {

constexpr int member = 1001;

struct UnfinishedSales : TillTest {
    UnfinishedSales() { settings.setLocals("statefolder", state.path()); }

    /// A sale of two lines and no header, as a till that stopped while they were entered leaves it.
    DocumentKey leftInEntry() { return StoredSale(till, till.session).sells(100, 1, 100).sells(100, 2, 50).entered(); }

    QTemporaryDir state;
    const QString yesterdays = shop.session(staff::cashier, today.addDays(-1)).key();
};

// The till's next login voids the sale that it remembers, under its own number and in the session it was entered in,
// as its console's void does; the lines stay as they were, and the sale is forgotten. Another workstation's sale is
// not the till's to void, though it too has no header.
TEST_F(UnfinishedSales, TheSaleThatTheTillLeftWithNoHeaderIsVoidedInItsOwnSessionAndNoOtherIs) {
    Context elsewhere = context;
    elsewhere.workstation = "CAJA2";
    const DocumentKey others = leftInEntry();
    ASSERT_TRUE(rememberUnfinished(elsewhere, {others, till.session}));
    const DocumentKey sale = leftInEntry();
    ASSERT_TRUE(rememberUnfinished(till, {sale, yesterdays}));
    clock.set({today, QTime(8, 2, 40)});

    EXPECT_EQ(takeBackUnfinished(till), sale);

    const SaleHeader voided = storedHeader(till, sale);
    EXPECT_EQ(voided.status, SaleStatus::Voided);
    EXPECT_EQ(voided.observation, "ANULADO");
    EXPECT_EQ(voided.session, yesterdays);
    EXPECT_EQ(voided.workstation, till.workstation);
    EXPECT_EQ(lineKindsOf(till, sale), "VV");
    // Under the cashier bound to the workstation, at the login's moment, once.
    const QString named = QString("Ingreso anula inconclusa TICKAA %1").arg(sale.number, 6);
    EXPECT_THAT(auditTrail(db), testing::ElementsAre(named));
    EXPECT_EQ(db.from(KAUDTO)
                  .where(KAUDTO.kAudHora == "08:02:40" && KAUDTO.LogiWkSt == till.workstation &&
                         KAUDTO.UsuaCod == db.from(LOGIN).key(till.workstation).value(LOGIN.WkstUsua))
                  .count(),
              1);
    EXPECT_EQ(takeBackUnfinished(till), sale) << "again, until the cashier has read it";
    EXPECT_EQ(lineKindsOf(till, sale), "VV");
    EXPECT_THAT(auditTrail(db), testing::SizeIs(1));
    forgetUnfinished(till);
    EXPECT_FALSE(recallUnfinished(till));
    EXPECT_FALSE(takeBackUnfinished(till));
    EXPECT_FALSE(db.find(KVENTA, others.type, others.number));
    EXPECT_TRUE(recallUnfinished(elsewhere));
}

// A ticket that the till recorded and stopped before finishing has no fiscal document, payment or prize yet: the next
// login voids it in the void's transaction with its trail row, once, its lines voided and the collection order that it
// took collectable again.
TEST_F(UnfinishedSales, ATicketRecordedAndNeverFinishedIsVoidedWithItsTrailRow) {
    const DocumentKey order = storeCollectionOrder(till, 31, member, 174);
    const DocumentKey sale = StoredSale(till, till.session).sells(100, 1, 100).collects(order).recorded();
    ASSERT_TRUE(rememberUnfinished(till, {sale, till.session}));

    EXPECT_EQ(takeBackUnfinished(till), sale);

    EXPECT_EQ(statusOf(till, sale), SaleStatus::Voided);
    EXPECT_EQ(storedHeader(till, sale).session, till.session);
    EXPECT_EQ(lineKindsOf(till, sale), "AA");
    EXPECT_EQ(statusOf(till, order), SaleStatus::Recorded) << "collectable again";
    const QString named = QString("Ingreso anula inconclusa TICKAA %1").arg(sale.number, 6);
    EXPECT_THAT(auditTrail(db), testing::ElementsAre(named));
    EXPECT_EQ(takeBackUnfinished(till), sale) << "again, until the cashier has read it";
    EXPECT_THAT(auditTrail(db), testing::SizeIs(1));
}

// A sale remembered that got its header, or was voided whole at its terms, is left as it is, and forgotten.
TEST_F(UnfinishedSales, ASaleThatEndedAsTheTillMeantIsLeftAsItIs) {
    struct Case {
        const char* sale;
        std::function<DocumentKey()> left;
        std::optional<SaleStatus> status;
    };
    const std::vector<Case> cases{
        {"pending", [&] { return StoredSale(till, till.session).sells(100, 1, 100).pending(); }, SaleStatus::Pending},
        {"voided at its terms",
         [&] {
             const DocumentKey sale = leftInEntry();
             linesQuery(till, sale).update({{KVENTA1.kvenflag, LineKind::Voided}});
             return sale;
         },
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sale);
        const DocumentKey sale = test.left();
        ASSERT_TRUE(rememberUnfinished(till, {sale, till.session}));

        EXPECT_FALSE(takeBackUnfinished(till));

        EXPECT_THAT(auditTrail(db), testing::IsEmpty());
        const std::optional<db::Row> header = db.find(KVENTA, sale.type, sale.number);
        EXPECT_EQ(header ? std::optional((*header)[KVENTA.kvenstatus]) : std::nullopt, test.status);
        EXPECT_FALSE(recallUnfinished(till));
    }
}

// A remembered sale's number is drawn before the transaction of its first line: a till stopped before that commit
// leaves the number drawn, and no other till can draw it, so its next login voids no other till's sale.
TEST_F(UnfinishedSales, ATillStoppedBeforeItsFirstLineCommittedLeavesNoOtherTillsSaleToVoid) {
    struct Stopped {};
    const DocumentKey order = StoredSale(till, shop.session(staff::vendor).key(), "PEDI")
                                  .to(member)
                                  .line({.product = 100, .price = 100, .profile = cashProfile})
                                  .waiting();
    const auto noPrice = [](const QString&, int) { return std::optional<Decimal>(); };
    struct Case {
        const char* road;
        std::function<void(Sale&)> firstLine;
    };
    const std::vector<Case> cases{
        {"a line stored at once", [&](Sale& sale) { std::ignore = appendLine(till, sale, {.price = 78}); }},
        {"an order taken into an empty sale",
         [&](Sale& sale) { std::ignore = takeOrderIntoSale(till, order, sale, noPrice); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.road);
        Sale mine{{{"TICK"}, seed::mainBranch}, {.customer = member, .priceList = seed::pesoList}};
        mine.whenNumbered = [&](const DocumentKey& key) {
            std::ignore = rememberUnfinished(till, {key, till.session});
        };
        db.observe([](std::string_view sql) {
            if (QString::fromUtf8(sql).toLower().startsWith(R"(insert into "kventa1")"))
                throw Stopped(); // as a kill there
        });
        EXPECT_THROW(test.firstLine(mine), Stopped);
        db.observe({});

        OpenDocument others{{"TICK"}, seed::mainBranch};
        ASSERT_TRUE(appendLine(till, others, {.price = 50}));
        ASSERT_TRUE(recallUnfinished(till));
        EXPECT_NE(recallUnfinished(till)->key, others.key);
        EXPECT_FALSE(takeBackUnfinished(till));
        EXPECT_FALSE(db.find(KVENTA, others.key.type, others.key.number));
    }
}

// A till killed at any instant from the draw of a sale's number to its first line names at its next login the number
// that it drew and never used, once, a ticket's as an order's. Killed before the draw committed, it drew nothing: the
// number is free, or another till's sale by the login, which leaves that sale as it is.
TEST_F(UnfinishedSales, ANumberThatAStopLeftUnusedIsNamedInTheTrailOnce) {
    enum class Instant { BeforeTheDrawCommits, OnceTheDrawCommitted, AtTheFirstLine };
    struct Case {
        const char* type;
        const char* killed;
        Instant instant;
        bool drawnAgain = false; ///< by another till, before the login
    };
    const std::vector<Case> cases{
        {"TICK", "once the draw committed", Instant::OnceTheDrawCommitted},
        {"TICK", "at the first line", Instant::AtTheFirstLine},
        {"TICK", "before the draw commits", Instant::BeforeTheDrawCommits},
        {"TICK", "before the draw commits, its number drawn again", Instant::BeforeTheDrawCommits, true},
        {"PEDI", "once the draw committed", Instant::OnceTheDrawCommitted},
        {"PEDI", "at the first line", Instant::AtTheFirstLine},
        {"PEDI", "before the draw commits, its number drawn again", Instant::BeforeTheDrawCommits, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.type) + ", killed " + test.killed);
        ChildProcess stopping([&](const Channel& parent) {
            db::Database own(scratch.source());
            Context entering{own, clock, settings, person, printer, random, till.workstation};
            OpenDocument sale{{test.type}, seed::mainBranch};
            rememberFromItsNumber(entering, sale, till.session);
            const auto stopAt = [&](const DocumentKey& key) {
                parent.send(documentName(key));
                parent.receive();
            };
            const auto noting = sale.whenDrawing;
            const auto remembering = sale.whenNumbered;
            if (test.instant == Instant::BeforeTheDrawCommits)
                sale.whenDrawing = [&](const DocumentKey& key) {
                    noting(key);
                    stopAt(key);
                };
            if (test.instant == Instant::OnceTheDrawCommitted)
                sale.whenNumbered = [&](const DocumentKey& key) {
                    stopAt(key);
                    remembering(key);
                };
            own.observe([&](std::string_view sql) {
                if (test.instant == Instant::AtTheFirstLine &&
                    QString::fromUtf8(sql).toLower().startsWith(R"(insert into "kventa1")"))
                    stopAt(sale.key);
            });
            std::ignore = appendLine(entering, sale, {.price = 78});
        });
        const std::optional<DocumentKey> drawn = keyInWords(stopping.receive().split(' '));
        ASSERT_TRUE(drawn);
        stopping.kill();
        const std::vector<QString> trailBefore = auditTrail(db);

        std::vector<QString> named;
        if (test.instant != Instant::BeforeTheDrawCommits)
            named.push_back(QString("Ingreso nro. sin usar %1 %2").arg(drawn->type).arg(drawn->number, 6));
        EXPECT_EQ(recallUnfinished(till).has_value(), test.instant == Instant::AtTheFirstLine)
            << "a sale to tell of only once its number is known to be drawn";
        if (test.drawnAgain) {
            OpenDocument others{{test.type}, seed::mainBranch};
            ASSERT_TRUE(appendLine(till, others, {.price = 50}));
            EXPECT_EQ(others.key, *drawn) << "given back to the range";
        }
        EXPECT_FALSE(takeBackUnfinished(till));
        EXPECT_FALSE(takeBackUnfinished(till)) << "a second login";

        const std::vector<QString> trail = auditTrail(db);
        EXPECT_EQ(std::vector(trail.begin() + std::ssize(trailBefore), trail.end()), named);
        EXPECT_FALSE(db.find(KVENTA, drawn->type, drawn->number));
        EXPECT_EQ(lineKindsOf(till, *drawn), test.drawnAgain ? "V" : "");
    }
}

// The number of a sale is on the disk before the file that remembers the sale names it, on each road by which a sale
// draws it: a cut of the power that took the number back would leave it for another till to draw, and this one's next
// login would void that till's sale. On SQLite the disk is watched; a server's is its own.
TEST_F(UnfinishedSales, ARememberedSalesNumberIsOnTheDiskBeforeTheFileNamesIt) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "the disk of a server cannot be watched from here";
    power_cut::install(QFileInfo(scratch.source().name).path(), false);
    db::Source watched = scratch.source();
    watched.files.beneath = power_cut::layerName;
    db::Database through(watched);
    Context entering{through, clock, settings, person, printer, random, "CAJA1"};
    struct Case {
        const char* road;
        std::function<void(OpenDocument&)> firstLine;
    };
    const std::vector<Case> cases{
        {"a line stored at once", [&](OpenDocument& sale) { std::ignore = appendLine(entering, sale, {.price = 78}); }},
        {"a line stored once the console shows it",
         [&](OpenDocument& sale) {
             if (const std::function<void()> insert = nextLineInsert(entering, sale, {.price = 78}))
                 insert();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.road);
        OpenDocument sale{{"TICK"}, seed::mainBranch};
        std::optional<std::int64_t> syncsWhenNamed;
        const std::int64_t syncsBefore = power_cut::syncs();
        sale.whenNumbered = [&](const DocumentKey& key) {
            syncsWhenNamed = power_cut::syncs();
            std::ignore = rememberUnfinished(entering, {key, till.session});
        };
        test.firstLine(sale);
        ASSERT_TRUE(syncsWhenNamed);
        EXPECT_GT(*syncsWhenNamed, syncsBefore);
        EXPECT_EQ(recallUnfinished(till)->key, sale.key);
    }
}

} // namespace
} // namespace pos
