#include "daemon/settlement/instruments.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

using Instruments = PostingTest;

TEST_F(Instruments, ARepeatedNumberAlwaysFindsAFreeVariant) {
    const Payment cheque{.type = paper::cheque, .number = "777", .issuer = 5, .currency = 1, .amount = 100};
    shop.put(DBBANC, {{DBBANC.Bco_cod, 5}, {DBBANC.Bco_des, "BANCO DEL SUR"}});
    db.transact([&] {
        Books books(context);
        for (int number = 1; number <= 100; ++number)
            recordInstrument(books, {.date = today, .customer = ana}, cheque, {"CCDO AA", number});
    });

    EXPECT_EQ(db.from(OPFI).where(OPFI.OpfiUltMov == 1).count(), 100);
    const db::Row second = db.find(OPFI, paper::cheque, QString("777        !"), 5).value();
    EXPECT_EQ(second[OPFI.OpFiEmitNo], "BANCO DEL SUR");
    EXPECT_EQ(second[OPFI.OpFiLibrad], "ANA");
}

TEST_F(Instruments, ARefundGivesBackAnInstrumentOnlyForItsWholeAmount) {
    post(sale().line(goods(50)).paid(paper::cheque, 50, nationalCurrency, "777"));
    post(sale().line(goods(1000)).paid(paper::cheque, 1000, nationalCurrency, "777"));
    const DocumentKey invoice{"FCDOTAA", 2};
    post(sale().line(credit(200, invoice)).paid(paper::cheque, -200, nationalCurrency, "777"));
    post(sale().line(credit(1000, invoice)).paid(paper::cheque, -1000, nationalCurrency, "777"));

    const db::Query cheques = db.from(OPFI).orderByKey();
    EXPECT_THAT(cheques.values(OPFI.OpFiImport), ElementsAre(50, 1000, 200));
    EXPECT_THAT(cheques.values(OPFI.OpfiUltMov), ElementsAre(1, 2, 1));
    EXPECT_THAT(cheques.values(OPFI.OpfiUltSta),
                ElementsAre(InstrumentStatus::TakenIn, InstrumentStatus::PaidBack, InstrumentStatus::PaidBack));
    EXPECT_EQ(ledger(seed::accounts::cheques), -150);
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
    Books books(context);
    EXPECT_EQ(pofstimp(books, InstrumentStatus::TakenIn, "CHEQDIF", 1, 5), 1150);
    for (const int bank : {0, 6, 999'999})
        EXPECT_EQ(pofstimp(books, InstrumentStatus::TakenIn, "CHEQ", 1, bank), seed::accounts::cheques);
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
