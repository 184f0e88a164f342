#include "pos/sale/document/voiding.hpp"

#include "shop/sales/status.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

// The moves of a sale's status, declared once, and what a till meets when another has moved it first.
namespace pos {
namespace {

struct SaleStatuses : TillTest {
    SaleStatuses() { shop.product(100); }

    db::Query rowOf(const DocumentKey& key) { return db.from(KVENTA).key(key.type, key.number); }
};

TEST_F(SaleStatuses, MoveOnlyAsTheTableAllows) {
    EXPECT_TRUE(isAllowedMove({SaleStatus::Pending, SaleStatus::Confirmed}));
    EXPECT_TRUE(isAllowedMove({SaleStatus::Confirmed, SaleStatus::Posted}));
    for (const StatusMove refused :
         {StatusMove{SaleStatus::Posted, SaleStatus::Pending}, StatusMove{SaleStatus::Voided, SaleStatus::Pending},
          StatusMove{SaleStatus::Pending, SaleStatus::Posted},
          StatusMove{SaleStatus::Confirmed, SaleStatus::Confirmed}}) {
        EXPECT_FALSE(isAllowedMove(refused));
    }

    const DocumentKey ticket = StoredSale(till, till.session).sells(100, 1, 10).confirmed();
    EXPECT_THROW(sales::moveStatus(rowOf(ticket), {SaleStatus::Confirmed, SaleStatus::PickedUp}), std::logic_error)
        << "only an order waiting is picked up";
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
}

TEST_F(SaleStatuses, TwoTillsOnOnePendingTicketMoveItOnce) {
    const DocumentKey ticket = StoredSale(till, till.session).sells(100, 1, 10).pending();
    pos::Till other{context};

    EXPECT_EQ(voidPendingTicket(till, ticket, till.session), TicketVoid::Done);
    // The other till still had it as pending, and finds it moved.
    EXPECT_EQ(voidPendingTicket(other, ticket, till.session), TicketVoid::NotPending);
    EXPECT_EQ(sales::moveStatus(rowOf(ticket), {SaleStatus::Pending, SaleStatus::Confirmed}), 0);
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);

    const DocumentKey paid = StoredSale(till, till.session).sells(100, 1, 20).confirmed();
    rowOf(paid).update({{KVENTA.kvenstatus, SaleStatus::Posted}}); // the daemon was first
    EXPECT_EQ(sales::moveStatus(rowOf(paid), {SaleStatus::Confirmed, SaleStatus::Pending}), 0);
    EXPECT_EQ(statusOf(till, paid), SaleStatus::Posted);
}

// The daemon moves the row that it has read, written with the rest of its changes, as a till moves a status by a query.
TEST_F(SaleStatuses, ARowMovedInMemoryIsWrittenOnlyWhereItsStatusStillIsTheOneItLeft) {
    const DocumentKey paid = StoredSale(till, till.session).sells(100, 1, 20).confirmed();
    db::Row row = db.find(KVENTA, paid.type, paid.number).value();
    sales::moveStatus(row, SaleStatus::Posted);
    EXPECT_EQ(sales::moveStatus(rowOf(paid), {SaleStatus::Confirmed, SaleStatus::Pending}), 1) << "a till was first";
    EXPECT_FALSE(db.update(row));
    EXPECT_EQ(statusOf(till, paid), SaleStatus::Pending);

    db::Row pending = db.find(KVENTA, paid.type, paid.number).value();
    EXPECT_THROW(sales::moveStatus(pending, SaleStatus::Posted), std::logic_error);
    sales::moveStatus(pending, SaleStatus::Confirmed);
    EXPECT_TRUE(db.update(pending));
    EXPECT_EQ(statusOf(till, paid), SaleStatus::Confirmed);
}

} // namespace
} // namespace pos
