/*
 * Tests how a payment profile turns into amounts due today, on credit and soon to expire, and how
 * a policy's percentages and a change of profile affect a sale's lines. Profiles, media and
 * policies are stored first, then a sale, and planTotals adds it up. In Preview mode it leaves the
 * lines as they are, while in Store mode it writes the percentages it used into KVENTA1.
 * dueTodayOfTicket works from those stored lines, so it is compared only after storing.
 */
#include "pos/sale/terms/plan_totals.hpp"
#include "pos/sale/terms/policy.hpp"
#include "pos/sale/terms/profile_change.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "tests/support/shop/shop_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr int houseCredit = 1;
constexpr int card = 2;
constexpr int quarters = 4;
constexpr int policy = 7;

struct SaleTerms : ShopTest {
    SaleTerms() {
        shop.product(100);
        shop.medium(houseCredit, "CRÉDITO", MediumType::HouseCredit);
        shop.medium(card, "TARJETA", MediumType::ThirdParty);
        shop.profile(quarters, "4 CUOTAS").medium(houseCredit).due(0, 25).due(30, 25).due(60, 25).due(90, 25);
    }

    StoredSale sale() { return {context, "202603160020"}; }
    // Changes the sale's lines as well as adding them up, so what a test reads from KVENTA1
    // depends on whether this has run.
    PlanTotals store(const DocumentKey& key, int qualification = 0) {
        return planTotals(context, key, policy, qualification, Percentages::Store);
    }

    // Reads the whole table in key order, so a test must keep to one sale for the values to match
    // its lines one by one.
    template <class T>
    std::vector<T> stored(const db::Field<T>& column) {
        return db.from(KVENTA1).orderByKey().values(column);
    }
};

TEST_F(SaleTerms, OnlyHouseCreditHasAScheduleAndItsWindowEndsOnDay31) {
    shop.profile(10).medium(houseCredit).due(15, 10).due(31, 20).due(32, 70);
    shop.profile(11).medium(houseCredit).due(45, 100);
    shop.profile(12).medium(card).monthly(3);
    shop.profile(13).medium(404).monthly(3);

    struct Case {
        int profile;
        bool found;
        int today, firstPayment, toExpire;
    };
    // The amount to expire adds up what falls after today and up to day 31. Profile 10 has 10 + 20
    // = 30, as day 32 is too late; the quarters count only day 30. With nothing inside the window,
    // as in profile 11, even the first payment is 0. Cards, an unknown medium and an unknown
    // profile count as paid in full today.
    for (const Case& each : {Case{quarters, true, 25, 25, 25},
                             {10, true, 0, 10, 30},
                             {11, true, 0, 0, 0},
                             {12, true, 100, 100, 0},
                             {13, true, 100, 100, 0},
                             {14, false, 100, 100, 0}}) {
        const ProfileTerms terms = profileTerms(context, each.profile);
        EXPECT_THAT(std::tie(terms.found, terms.percentToday, terms.percentFirstPayment, terms.percentToExpire),
                    FieldsAre(each.found, each.today, each.firstPayment, each.toExpire))
            << each.profile;
    }
}

TEST_F(SaleTerms, APlanPriceIsNotRounded) {
    const SaleLine line{.price = 100, .vatRate = 10, .bonus = 10, .discount = 5, .surcharge = 20};
    // 100 less 10 % is 90, less 5 % is 85,50, plus 20 % is 102,60, and with 10 % VAT 112,86. A
    // quarter of that is 28,215, which keeps its third decimal.
    EXPECT_THAT(priceUnderTerms(line, profileTerms(context, quarters)),
                FieldsAre(112.86_dec, 28.215_dec, 84.645_dec, 28.215_dec));
}

TEST_F(SaleTerms, TotalsGroupByProfileAndCurrencyAndValueDollarsAtTheSellingRate) {
    const DocumentKey key = sale()
                                .sells(100, 1, 100)
                                .line({.product = 100, .currency = dollarCurrency, .price = 10, .profile = quarters})
                                .line({.product = 100, .price = 1000, .profile = quarters})
                                .line({.kind = LineKind::Voided, .price = 7})
                                .line({.kind = LineKind::Gift, .price = 7})
                                .entered();

    const PlanTotals totals = store(key);

    // Pesos come before dollars within a profile, though the dollar line was entered first. The 10
    // dollars are worth 410, a rate of 41, and a quarter of that is 102,50. Voided and gift lines
    // are not counted.
    EXPECT_THAT(totals.groups, ElementsAre(FieldsAre(quarters, "4 CUOTAS", 4, 250, 1000),
                                           FieldsAre(quarters, "4 CUOTAS", 4, 102.5_dec, 410),
                                           FieldsAre(cashProfile, "CONTADO", 0, 122, 122)));
    // 250 + 102,50 + 122. The other three quarters of 1.410 make up the credit, and one of them
    // falls due within the window.
    EXPECT_EQ(totals.payToday, 474.5_dec);
    EXPECT_EQ(totals.credit, 1057.5_dec);
    EXPECT_EQ(totals.toExpire, 352.5_dec);
    // Here the currencies stay apart: 250 + 122 in pesos and a quarter of 10 dollars.
    EXPECT_THAT(totals.due, FieldsAre(372, 2.5_dec));
    EXPECT_EQ(dueTodayOfTicket(context, key), totals.due);
}

TEST_F(SaleTerms, TotalsCountEveryGroupAndEachLineToTheCent) {
    StoredSale many = sale();
    for (int profile = 201; profile <= 260; ++profile)
        many.finances(100, 1, "8.20", profile); // 10.004 with VAT, which is 10.00 to the cent
    // Rounding only the sum would give 600,24 instead.
    EXPECT_EQ(planTotals(context, many.entered(), policy, 0, Percentages::Preview).payToday, 600);
}

TEST_F(SaleTerms, LinesTakeTheirPolicysPercentagesElseTheDefaultOnesAndAreChargedAsStored) {
    shop.policy(policy).offers(5, {.discount = 12.345_dec});
    // The 50 % must never be used: the sale's own policy has an offer for profile 5, and the
    // default one only fills gaps.
    shop.policy(defaultPolicy).offers(5, {.discount = 50}).offers(6, {.surcharge = 10});
    const DocumentKey key =
        sale()
            .line({.product = 100, .price = 10000, .profile = 5})
            .line({.product = 100, .price = 100, .profile = 6})
            .line({.product = 100, .price = 100, .profile = 8, .discount = 3})
            .line(
                {.product = 100, .quantity = -1, .price = 100, .profile = 5, .discount = 20, .source = {"FCDOTAA", 1}})
            .entered();
    // 12,345 % is rounded to 12,35 before it is applied, which gives 8.765 and not 8.765,50.
    // Profile 8 is offered nowhere, so its typed 3 % is dropped. The return of an invoiced line
    // keeps its 20 %.
    const Decimal expected = 8765 + 110 + 100 - 80;

    EXPECT_EQ(planTotals(context, key, policy, 0, Percentages::Preview).payToday, expected);
    // The preview has already charged the new percentages, but the lines still hold the old ones.
    EXPECT_THAT(stored(KVENTA1.kvendtolin), ElementsAre(0, 0, 3, 20));

    EXPECT_EQ(store(key).payToday, expected);
    EXPECT_THAT(stored(KVENTA1.kvendtolin), ElementsAre(12.35_dec, 0, 0, 20));
    EXPECT_EQ(dueTodayOfTicket(context, key).national, expected);
}

TEST_F(SaleTerms, TheDayDiscountLowersLargeEnoughSurchargesOfHouseCreditBeforeItsDay) {
    shop.profile(5).medium(houseCredit).monthly(2);
    shop.profile(6).medium(card).monthly(2);
    shop.policy(policy).offers(quarters, {.surcharge = 12}).offers(5, {.surcharge = 2}).offers(6, {.surcharge = 12});
    // Qualification 1 has its day tomorrow and qualification 2 has it today, so only the first is
    // still in time for the 3 points.
    shop.put(HABILI, {{HABILI.HabiCod, 1}, {HABILI.HabiDay, today.day() + 1}, {HABILI.HabiDto, 3}});
    shop.put(HABILI, {{HABILI.HabiCod, 2}, {HABILI.HabiDay, today.day()}, {HABILI.HabiDto, 3}});
    const DocumentKey key =
        sale().finances(100, 1, 1, quarters).finances(100, 1, 1, 5).finances(100, 1, 1, 6).entered();

    store(key, 1);
    // 12 - 3 = 9 on house credit. A surcharge of 2 is smaller than the discount and stays whole,
    // and the card gets no reduction.
    EXPECT_THAT(stored(KVENTA1.kvenreclin), ElementsAre(9, 2, 12));
    store(key, 2);
    // Back to 12: the percentage is taken from the policy again, not from the 9 stored before.
    EXPECT_THAT(stored(KVENTA1.kvenreclin), ElementsAre(12, 2, 12));
}

TEST_F(SaleTerms, AProfileChangeTreatsEachKindOfLineItsOwnWay) {
    shop.policy(defaultPolicy).offers(2).offers(30, {.suggested = true}).offers(3, {.suggested = true});
    StoredSale mixed = sale().finances(100, 1, 1, 8);
    // An invoice, a debit document, a refund and returned containers keep their terms; an order does not.
    for (const char* source : {"FCDOTAA", "DCDOTAA", "DEVOAA", "DEVMAA", "PEDIAA"})
        mixed.line({.profile = 5, .source = {source, 1}});
    for (const LineKind kind : {LineKind::Referenced, LineKind::Voided, LineKind::Gift, LineKind::OutsideCollection})
        mixed.line({.kind = kind, .product = 100, .profile = 5});

    moveGoodsToProfile(context, mixed.entered(), 5, 6);
    // Moving one named profile takes along even the lines that come from other documents, and the
    // voided one. Only the gift and the outside collection stay on 5, while the first line was
    // never on it.
    EXPECT_THAT(stored(KVENTA1.kvenplazo), ElementsAre(8, 6, 6, 6, 6, 6, 6, 6, 5, 5));

    moveGoodsToProfile(context, mixed.entered(), everyProfile, cashProfile);
    // Moving everything spares the lines from the first four sources, the voided one and the gift.
    // The outside collection does not go to cash but to profile 3, a suggested one, ahead of 30,
    // which was offered earlier, and of 2, which is not suggested.
    EXPECT_THAT(stored(KVENTA1.kvenplazo), ElementsAre(999, 6, 6, 6, 6, 999, 999, 6, 5, 3));
}

} // namespace
} // namespace pos
