/*
 * Checks how document numbers are drawn from a branch's ranges and how the stored counter follows.
 * Drawing reserves a number and leaves the counter alone; markNumberUsed moves it, so the tests
 * store, count and draw in separate steps.
 */
#include "daemon/settlement/numbering.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

class DocumentNumbers : public ShopTest {
protected:
    // Puts documents in directly, with no reservation and no change to the counter.
    void stored(int first, int last) {
        for (int number = first; number <= last; ++number) {
            db.insert(DOCUME, {{DOCUME.DocuTip, "CCDO AA"},
                               {DOCUME.DocuNro, number},
                               {DOCUME.DocuFchEmi, today},
                               {DOCUME.SucuCod, seed::mainBranch}});
        }
    }
    /// Each in a batch of its own, which reads the ranges anew.
    DrawnNumber draw(const QString& type, int branch) {
        return inBatch(context, [&](BatchMemory& memory) { return drawDocumentNumber(memory, type, branch); });
    }
    DocumentKey draw() { return draw(collectionType, 0).document; }
    void count(const DocumentKey& document) {
        inBatch(context, [&](BatchMemory& memory) { markNumberUsed(memory, document); });
    }
    // A draw that succeeds returns its type, which then shows in the failed comparison.
    QString refusal() {
        try {
            return draw().type;
        } catch (const OutOfNumbers& refusal) {
            return refusal.reason();
        }
    }
    int counter() { return db.from(VTIPSUC).key(collectionType).orderByKey().value(VTIPSUC.CAESUltNum); }
};

TEST_F(DocumentNumbers, ARecentGapIsFilledAndTheCounterFollowsTheStoredDocument) {
    shop.range("CCDO").lastUsed(1005);
    stored(1002, 1002);
    stored(1004, 1005);
    EXPECT_EQ(draw(), (DocumentKey{"CCDO AA", 1003}));
    EXPECT_EQ(counter(), 1005);

    // Counting 1003 sets the counter back from 1005, and the next draw passes the stored 1004 and
    // 1005.
    stored(1003, 1003);
    count({"CCDO AA", 1003});
    EXPECT_EQ(counter(), 1003);
    EXPECT_EQ(draw().number, 1006); // 1004 is too near a thousand to look back from

    shop.range("CCDO").numbers(3, 100);
    EXPECT_EQ(draw().number, 3);
}

TEST_F(DocumentNumbers, OnlyTheReservationsOfOthersArePassedOver) {
    EXPECT_EQ(draw().number, 1);
    // The workstation gets its own reservation again, as no document has taken the 1.
    EXPECT_EQ(draw().number, 1);

    shop.workstation("OTRO");
    context.workstation = "OTRO";
    stored(2, 2);
    EXPECT_EQ(draw().number, 3);
}

TEST_F(DocumentNumbers, AFullRangeGivesWayToTheNext) {
    shop.range("CCDO").numbers(1, 30).cae(0);
    stored(1, 30);
    count({"CCDO AA", 30});
    // Counting the last number, 30, puts the counter at 0, yet the range stays used up: draws are
    // refused, and the reason depends on whether it has a CAE.
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(refusal(), "No se encontró CAE, Imposible Generar Comprobantes");
    shop.range("CCDO").cae(90'000'000'001);
    EXPECT_EQ(refusal(), "CAE Agotado, Imposible Generar Comprobantes");

    shop.range("CCDO", today).series("B");
    EXPECT_EQ(draw(), (DocumentKey{"CCDO B", 1}));
}

TEST_F(DocumentNumbers, Branch100DrawsFromBranch99) {
    shop.range("DEVO", 99);
    // The result names the branch whose range gave the number, not the one asked for.
    EXPECT_EQ(draw(refundType, 100).branch, 99);
}

} // namespace
} // namespace noctar
