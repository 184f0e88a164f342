#include "daemon/settlement/instruments.hpp"
#include "tests/support/daemon/posting_test.hpp"

namespace noctar {
namespace {

using Instruments = PostingTest;

TEST_F(Instruments, ARepeatedNumberAlwaysFindsAFreeVariant) {
    const Payment cheque{.type = paper::cheque, .number = "777", .issuer = 5, .currency = 1, .amount = 100};
    shop.put(DBBANC, {{DBBANC.Bco_cod, 5}, {DBBANC.Bco_des, "BANCO DEL SUR"}});
    int looks = 0;
    int inserts = 0;
    db.observe([&](std::string_view sql) {
        const QString statement = QString::fromUtf8(sql);
        looks += statement.startsWith(R"(SELECT "OPFI")", Qt::CaseInsensitive) ? 1 : 0;
        inserts += statement.startsWith(R"(INSERT INTO "OPFI")", Qt::CaseInsensitive) ? 1 : 0;
    });
    db.transact([&] {
        Books books(context);
        for (int number = 1; number <= 100; ++number) {
            // Somebody else takes the variant that the fiftieth would take.
            if (number == 50)
                db.insert(OPFI, {{OPFI.OpFiTipo, paper::cheque}, {OPFI.OpFiNro, "777        Q"}, {OPFI.OpFiEmitNr, 5}});
            recordInstrument(books, {.date = today, .customer = ana}, cheque, {"CCDO AA", number});
        }
    });
    db.observe({});

    EXPECT_EQ(db.from(OPFI).where(OPFI.OpfiUltMov == 1).count(), 100);
    EXPECT_EQ(db.from(OPFI).count(), 101);
    // The batch looks for the free variants once, when the number itself is taken, and again only when the variant that
    // it takes next has been taken meanwhile.
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(inserts, 1 + 100 + 2);
    EXPECT_EQ(db.find(OPFI, paper::cheque, QString("777        Q"), 5).value()[OPFI.OpFiImport], 0);
    EXPECT_EQ(db.find(OPFI, paper::cheque, QString("777        R"), 5).value()[OPFI.OpFiImport], 100);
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
