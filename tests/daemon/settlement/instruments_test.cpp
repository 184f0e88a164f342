#include "daemon/settlement/instruments.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

using Instruments = PostingTest;
using testing::Each;

TEST_F(Instruments, ARepeatedNumberAlwaysFindsAFreeVariant) {
    const Payment cheque{.type = paper::cheque, .number = "777", .issuer = 5, .currency = 1, .amount = 100};
    shop.put(DBBANC, {{DBBANC.Bco_cod, 5}, {DBBANC.Bco_des, "BANCO DEL SUR"}});
    inBatch(context, [&](BatchMemory& memory) {
        for (int number = 1; number <= 100; ++number)
            recordInstrument(memory, {.date = today, .customer = ana}, cheque, {"CCDO AA", number});
    });

    EXPECT_EQ(db.from(OPFI).where(OPFI.OpfiUltMov == 1).count(), 100);
    const db::Row second = db.find(OPFI, paper::cheque, QString("777        !"), 5).value();
    EXPECT_EQ(second[OPFI.OpFiEmitNo], "BANCO DEL SUR");
    EXPECT_EQ(second[OPFI.OpFiLibrad], "ANA");
}

// Offered as the daemon offers them, each document before its ticket, and read ahead: a collection's first instrument
// goes in with its header and its movement, and a later payment of its number, behind another, finds the number taken,
// as it does when each is posted alone.
TEST_F(Instruments, ANumberThatTheBatchTookIsTakenAsWhenPostedAlone) {
    const std::vector<DocumentKey> tickets{
        sale().line(goods(100)).paid(paper::card, 100, nationalCurrency, "96").confirmed(),
        sale()
            .line(goods(250))
            .paid(paper::card, 50, nationalCurrency, "95")
            .paid(paper::card, 200, nationalCurrency, "96")
            .confirmed()};
    const QStringList alone = everythingPostedAlone(tickets);

    EXPECT_THAT(postInOneBatch(tickets), Each(PostingResult::Posted));
    EXPECT_EQ(everything(false), alone);
    // The second 96 goes in under its first variant.
    EXPECT_THAT(db.from(OPFI).key(paper::card).orderByKey().values(OPFI.OpFiImport), ElementsAre(50, 100, 200));
}

// Two collections of a batch whose payments have one number, free when they were read: the second finds it taken by
// the first without the batch going back, as a write sent for a number that was taken would take it back.
TEST_F(Instruments, ANumberThatAnEarlierSaleOfTheBatchTookGoesToItsVariantInTheBatch) {
    const std::vector<DocumentKey> tickets{
        sale().line(goods(100)).paid(paper::card, 100, nationalCurrency, "96").confirmed(),
        sale().line(goods(200)).paid(paper::card, 200, nationalCurrency, "96").confirmed()};
    const QStringList alone = everythingPostedAlone(tickets);

    int documentWrites = 0;
    db.observe(
        [&](std::string_view sql) { documentWrites += QString::fromUtf8(sql).toLower().contains(R"(into "docume")"); });
    EXPECT_THAT(postInOneBatch(tickets), Each(PostingResult::Posted));
    db.observe({});
    EXPECT_EQ(everything(false), alone);
    EXPECT_THAT(db.from(OPFI).key(paper::card).orderByKey().values(OPFI.OpFiNro), ElementsAre("96", "96         !"));
    EXPECT_EQ(documentWrites, 4) << "each sale's invoice and collection, written once";
}

// An instrument that another program stored with no movement has the number of a collection's first payment: the
// movement offered with the collection's instrument goes in, and then goes, as it would name that other instrument.
TEST_F(Instruments, AnInstrumentOfAnotherProgramKeepsItsNumberAndGetsNoMovement) {
    shop.put(OPFI, {{OPFI.OpFiTipo, paper::card},
                    {OPFI.OpFiNro, "96"},
                    {OPFI.OpFiEmitNr, 0},
                    {OPFI.OpFiImport, 7},
                    {OPFI.Cod_moneda, nationalCurrency}});
    const DocumentKey ticket = sale().line(goods(100)).paid(paper::card, 100, nationalCurrency, "96").confirmed();

    EXPECT_THAT(postInOneBatch({ticket}), Each(PostingResult::Posted));
    EXPECT_THAT(db.from(OPFI).key(paper::card).orderByKey().values(OPFI.OpFiImport), ElementsAre(7, 100));
    EXPECT_THAT(db.from(OFMOV).orderByKey().values(OFMOV.OpFiNro), ElementsAre("96         !"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: CARD 100"));
}

/// Two cheques of one number taken in, and two credit notes against the second invoice paid back with cheques of that
/// number: only the one for the whole of the second cheque gives it back.
class RefundedCheques : public PostingTest {
protected:
    std::vector<DocumentKey> confirmedTickets() {
        const DocumentKey invoice{"FCDOTAA", 2};
        return {sale().line(goods(50)).paid(paper::cheque, 50, nationalCurrency, "777").confirmed(),
                sale().line(goods(1000)).paid(paper::cheque, 1000, nationalCurrency, "777").confirmed(),
                sale().line(credit(200, invoice)).paid(paper::cheque, -200, nationalCurrency, "777").confirmed(),
                sale().line(credit(1000, invoice)).paid(paper::cheque, -1000, nationalCurrency, "777").confirmed()};
    }

    void expectTheWholeAmountAloneGivenBack() {
        const db::Query cheques = db.from(OPFI).orderByKey();
        EXPECT_THAT(cheques.values(OPFI.OpFiImport), ElementsAre(50, 1000, 200));
        EXPECT_THAT(cheques.values(OPFI.OpfiUltMov), ElementsAre(1, 2, 1));
        EXPECT_THAT(cheques.values(OPFI.OpfiUltSta),
                    ElementsAre(InstrumentStatus::TakenIn, InstrumentStatus::PaidBack, InstrumentStatus::PaidBack));
        EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: CHEQ 50", "CCDO AA 2: CHEQ 1000", "DEVO AA 1: CHEQ 200",
                                               "DEVO AA 2: CHEQ 1000"));
        EXPECT_EQ(ledger(seed::accounts::cheques), -150);
        EXPECT_THAT(documents(),
                    ElementsAre("CCDO AA 1: 50, settled", "CCDO AA 2: 1000, settled", "DEVO AA 1: 200, settled",
                                "DEVO AA 2: 1000, settled", "FCDOTAA 1: 50, settled", "FCDOTAA 2: 1000, settled",
                                "NCDOTAA 1: 200, settled", "NCDOTAA 2: 1000, settled"));
    }
};

TEST_F(RefundedCheques, EachPostedAlone) {
    for (const DocumentKey& ticket : confirmedTickets())
        EXPECT_EQ(postSale(context, ticket), PostingResult::Posted);
    expectTheWholeAmountAloneGivenBack();
}

// Offered as the daemon offers them, each document before its ticket, and read ahead. The batch holds the headers that
// it issued and the collections' movements until it ends: a ticket settles the documents as held, and a refund looks
// for its instrument among the movements.
TEST_F(RefundedCheques, AllInOneBatch) {
    EXPECT_THAT(postInOneBatch(confirmedTickets()), Each(PostingResult::Posted));
    expectTheWholeAmountAloneGivenBack();
}

TEST_F(Instruments, ABanksOwnAccountGoesBeforeThatOfTheType) {
    const auto bankAccount = [this](int bank, Decimal account) {
        shop.put(BANTSI, {{BANTSI.Bco_cod, bank},
                          {BANTSI.BCtaNro, ""},
                          {BANTSI.OfBcTipo, "CHEQ"},
                          {BANTSI.OfBcStat, InstrumentStatus::TakenIn},
                          {BANTSI.ImpuCHEQ, account}});
    };
    bankAccount(5, 1150);
    bankAccount(6, 0);
    TestBatch batch(context);
    BatchMemory& memory = batch.memory();
    EXPECT_EQ(instrumentAccount(memory, InstrumentStatus::TakenIn, "CHEQDIF", 1, 5), 1150);
    for (const int bank : {0, 6, 999'999})
        EXPECT_EQ(instrumentAccount(memory, InstrumentStatus::TakenIn, "CHEQ", 1, bank), seed::accounts::cheques);
}

TEST_F(Instruments, ACouponIsUsedWhenItsWholeAmountIsPaid) {
    for (const auto& [number, amount] : {std::pair{"MK1", 100.4_dec}, {"MK2", 100.5_dec}}) {
        shop.put(CUPONES, {{CUPONES.FichaCod, "A"},
                           {CUPONES.CupNro, number},
                           {CUPONES.CupkImp, amount},
                           {CUPONES.CupStat, CouponStatus::Available}});
    }
    shop.range("TICK").numbers(1'234'567, 2'000'000);
    post(sale()
             .line(goods(200))
             .paid(paper::card, 100, nationalCurrency, "MK1")
             .paid(paper::card, 100, nationalCurrency, "MK2"));

    const db::Query coupons = db.from(CUPONES).orderByKey();
    EXPECT_THAT(coupons.values(CUPONES.CupStat), ElementsAre(CouponStatus::Used, CouponStatus::Available));
    EXPECT_THAT(coupons.values(CUPONES.CupkNro2), ElementsAre(1'234'567, 0));
    EXPECT_THAT(coupons.values(CUPONES.CupCajero), ElementsAre(staff::cashier, 0));
}

} // namespace
} // namespace noctar
