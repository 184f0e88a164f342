/*
 * Checks how due date profiles are given to the lines of a sale, and the credit rules that accept
 * or refuse the result. Most tests store lines, let assignDueDateProfiles choose under a policy, a
 * headroom and a criterion, and read the profile codes back in line order, where 0 means that the
 * line got none. The headroom is the amount that may fall due in the first month, and it is used
 * up from line to line. The remaining tests cover the credit checks of InstalmentPlan, the
 * profiles that lines have in common, and the moving and voiding of chosen lines.
 */
#include "pos/sale/financing/instalment_plan.hpp"
#include "pos/sale/financing/profile_lines.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int house = 1;
constexpr int card = 2;
constexpr int policy = 7;
constexpr int customer = 1001;

/// Profiles 2, 4 and 10 have so many instalments; 1000 under them is 500, 250 and 100 in the first month.
struct Financing : TillTest {
    // The profiles must exist together with their medium, as a plan picks among those that the
    // policy offers and that belong to the medium in use.
    Financing() {
        shop.product(100);
        shop.medium(house, "CASA", MediumType::HouseCredit);
        shop.medium(card, "TARJETA", MediumType::ThirdParty);
        for (const int instalments : {2, 4, 10}) {
            shop.profile(instalments).medium(house).monthly(instalments);
            shop.policy(policy).offers(instalments);
        }
    }

    DocumentKey saleOf(const SaleLines& lines) {
        StoredSale sale(till, till.session);
        for (SaleLine line : lines) {
            // A line that names no product gets product 100, so a test writes only the fields it
            // is about.
            line.product = line.product == 0 ? 100 : line.product;
            sale.line(line);
        }
        return sale.entered();
    }

    std::vector<int> profilesOf(const DocumentKey& sale) {
        return linesQuery(till, sale).orderByKey().values(KVENTA1.kvenplazo);
    }

    // Stores the lines as a sale of their own, plans them and returns the codes as stored. The
    // headroom is in pesos, whatever the currency of the lines.
    std::vector<int> plan(const SaleLines& lines, Decimal headroom, Criterion criterion,
                          PlannedLines which = PlannedLines::All) {
        const DocumentKey sale = saleOf(lines);
        assignDueDateProfiles(till, sale, {policy, headroom, criterion, which}, medium, questions);
        return profilesOf(sale);
    }

    // Planning also writes to it: the medium that the operator picks stays here for the test to
    // check. Setting it to {} makes the planner ask.
    PlanMedium medium{house};
    MediumQuestions questions; ///< asking one that a test has not set throws
};

TEST_F(Financing, EachLineGetsWhatFitsInTheHeadroomLeftByTheEarlierOnes) {
    const SaleLines three(3, {.price = 1000});
    // The first line takes 500 and leaves 350, the second 250 and leaves 100, and the third
    // exactly 100. One cent less and nothing fits the third line.
    EXPECT_THAT(plan(three, 850, Criterion::FewestInstalments), ElementsAre(2, 4, 10));
    EXPECT_THAT(plan(three, 849.99_dec, Criterion::FewestInstalments), ElementsAre(2, 4, 0));
    EXPECT_THAT(plan(three, 850, Criterion::MostInstalments), ElementsAre(10, 10, 10));
    // With no headroom the first line gets nothing. The return counts as -500 under profile 2 and
    // so frees 500, which the third line then uses up.
    EXPECT_THAT(plan({{.price = 1000}, {.quantity = -1, .price = 1000}, {.price = 1000}}, 0, Criterion::Suggested),
                ElementsAre(0, 2, 2));
}

TEST_F(Financing, TheFirstMonthIsDaysOneToThirtyOfTheSurchargedAmountInPesos) {
    // Only the 10 percent due on day 30 counts; the 50 paid on day 0 and the 40 due on day 31
    // bracket the month at both ends.
    shop.profile(3).medium(house).due(0, 50).due(30, 10).due(31, 40);
    shop.policy(policy).offers(3, {.surcharge = 20});
    const SaleLines dollars{{.quantity = 2, .currency = dollarCurrency, .price = 50, .vatRate = 22}};
    // 122 dollars at 41 are 5002; a tenth of that with a fifth on top is 600.24.
    EXPECT_THAT(plan(dollars, 600.24_dec, Criterion::FewestInstalments), ElementsAre(3));
    // One cent short, profile 3 is out. Profiles 2 and 4 would need 2501 and 1250.50, so the next
    // that fits is 10, with 500.20.
    EXPECT_THAT(plan(dollars, 600.23_dec, Criterion::FewestInstalments), ElementsAre(10));
}

TEST_F(Financing, TiesGoToTheLowestCode) {
    // Profile 12 has two instalments like profile 2, and 20 has ten like profile 10, which makes a
    // tie under either criterion.
    for (const int twin : {12, 20}) {
        shop.profile(twin).medium(house).monthly(twin - 10);
        shop.policy(policy).offers(twin);
    }
    EXPECT_THAT(plan({{.price = 10}}, 100, Criterion::FewestInstalments), ElementsAre(2));
    EXPECT_THAT(plan({{.price = 10}}, 100, Criterion::MostInstalments), ElementsAre(10));
}

TEST_F(Financing, ASuggestedTermNeedsNoHeadroomButUsesItUp) {
    shop.product(200).in(5, 5);
    shop.profile(30).medium(card).monthly(1);
    shop.policy(policy).offers(2).offers(4).offers(30, {.suggested = true});
    // Product 200 is in group 5, 5, and without this row the suggested profile 30 is not offered
    // for it in pesos. Its line has to be chosen by headroom.
    db.from(POLITE).key(policy, nationalCurrency, 5, 5, 30).remove();

    const SaleLines lines{{.price = 1000}, {.product = 200, .price = 1000}};
    // Profile 30 is due whole in the first month. With 0 it is given all the same and leaves
    // nothing for the second line; with 1250 it leaves 250, just what 1000 in four instalments
    // needs.
    EXPECT_THAT(plan(lines, 0, Criterion::Suggested), ElementsAre(30, 0));
    EXPECT_THAT(plan(lines, 1250, Criterion::Suggested), ElementsAre(30, 4));
}

TEST_F(Financing, VoidedReturnedAndGiftLinesAreLeftAloneAndCollectionsAskNothing) {
    shop.policy(policy).offers(4, {.suggested = true});
    // No medium is set and no question has an answer, so a planner that asked anything here would
    // throw. The collection still gets the suggested 4, though the criterion is the most
    // instalments and the headroom is 0.
    medium = {};
    EXPECT_THAT(plan({{.kind = LineKind::Voided, .profile = 9},
                      {.kind = LineKind::Returned, .profile = 9},
                      {.kind = LineKind::Gift, .profile = 9},
                      {.kind = LineKind::OrderCollection, .profile = 9}},
                     0, Criterion::MostInstalments),
                ElementsAre(9, 9, 9, 4));
    medium.type = MediumType::HouseCredit;
    EXPECT_THAT(plan({{.profile = 9}, {}}, 0, Criterion::Suggested, PlannedLines::WithoutProfile), ElementsAre(9, 4));
}

TEST_F(Financing, TheMediumIsAskedOnceAndOneWithoutDueDatesIgnoresTheHeadroom) {
    shop.profile(30).medium(card).monthly(1);
    shop.profile(31).medium(card).monthly(3);
    shop.policy(policy).offers(30).offers(31);
    QStringList asked;
    std::optional<int> answer;
    questions.wantsHouseCredit = [&] {
        asked << "house?";
        return false;
    };
    questions.chooseMedium = [&](MediaOffered offered) {
        asked << (offered == MediaOffered::AllOthers ? "others" : "house");
        return answer;
    };
    medium = {};
    const SaleLines lines{
        {.kind = LineKind::OrderCollection, .profile = 9}, {.price = 50, .profile = 9}, {.price = 50}};
    // No medium was chosen, so the profiles stay as they were, and the next plan has to ask again.
    EXPECT_THAT(plan(lines, 0, Criterion::MostInstalments), ElementsAre(9, 9, 0));

    answer = card;
    // Both sold lines get 30 in spite of a headroom of 0, and in spite of 31 having more
    // instalments. The collection drops its 9 for 0, as no term is suggested here.
    EXPECT_THAT(plan(lines, 0, Criterion::MostInstalments), ElementsAre(0, 30, 30));
    // Two questions for each of the two plans, not for each line.
    EXPECT_THAT(asked, ElementsAre("house?", "others", "house?", "others"));
    EXPECT_EQ(medium.type, MediumType::ThirdParty);
}

// A positive window lets through the given percentage of the 1000, here 500, and a window of 0
// lets through all of it. Below 0 nothing passes at 100 percent, and the whole 1000 does at 101.
TEST(AuthorisableOverdraft, DependsOnTheSignOfTheWindow) {
    const auto limit = [](int window, int percent) { return authorisableOverdraft({0, window, 1000}, percent); };
    EXPECT_EQ(limit(10, 50), 500);
    EXPECT_EQ(limit(0, 0), 1000);
    EXPECT_EQ(limit(-10, 100), 0);
    EXPECT_EQ(limit(-10, 101), 1000);
}

TEST_F(Financing, TheFirstCreditCheckThatFailsRefusesThePlan) {
    shop.setting("prefpctaut", "25");
    struct Case {
        int profile;
        Decimal global, window;
        QString refusal;
    };
    // The cases follow the order of the checks. Paying in cash passes even with a negative window.
    // Under profile 2 the 1000 are financed whole, so a global credit of 999.99 is a cent short,
    // and 500 fall due in the first month: a window of 399.99 would end at -100.01, more than may
    // be authorised, while 500 is just enough.
    for (const Case& each : std::vector<Case>{{0, 0, 0, "No pueden quedar productos sin perfil de vencimiento"},
                                              {cashProfile, 0, -50, ""},
                                              {2, 0, 500, "El Cliente o el SubCliente no tiene Crédito"},
                                              {2, 999.99_dec, 500, "Se ha excedido el crédito Global del Cliente"},
                                              {2, 1000, 399.99_dec, "No se puede autorizar el saldo negativo"},
                                              {2, 1000, 500, ""}}) {
        shop.customer(customer).policy(policy).credit(each.global, each.window);
        Sale sale{{saleOf({{.price = 1000, .profile = each.profile}})}, {.customer = customer}};
        InstalmentPlan plan(till, sale, questions);
        ASSERT_TRUE(plan.readCustomer() && plan.total());
        person.shown.clear();
        EXPECT_EQ(plan.mayBeAccepted(), each.refusal.isEmpty());
        EXPECT_EQ(person.shown.join(""), each.refusal);
    }
}

TEST_F(Financing, OnlyProfilesWithAMediumThatEveryLineAllowsAreOffered) {
    shop.profile(5).monthly(5);
    shop.profile(6).medium(404).monthly(6);
    // Profile 5 has no medium and 77 was never stored, so neither may be listed. Profile 6 is,
    // although its medium 404 has no row of its own here.
    shop.policy(policy).offers(5).offers(6).offers(77);
    db.from(POLITE).where(POLITE.PoliMoneda == dollarCurrency && POLITE.PlazCod == 4).remove();
    const auto offered = [&](const SaleLines& lines) {
        std::vector<int> codes;
        for (const db::Row& row : commonProfiles(till, policy, lines))
            codes.push_back(row[PERFIL.PlazCod]);
        return codes;
    };
    EXPECT_THAT(offered({{.product = 100}}), ElementsAre(2, 4, 6, 10));
    // A profile must be offered for both lines, and 4 no longer is for dollars.
    EXPECT_THAT(offered({{.product = 100}, {.product = 100, .currency = dollarCurrency}}), ElementsAre(2, 6, 10));
    EXPECT_THAT(offered({}), IsEmpty());
}

TEST_F(Financing, CollectionsAndReturnsKeepTheirProfileWhenLinesMove) {
    const DocumentKey sale = saleOf({{.kind = LineKind::OrderCollection}, {.kind = LineKind::Returned}, {}});
    // The chooser answers 4 for whatever it is asked, so the zeros show that the collection and
    // the return were passed over.
    EXPECT_TRUE(moveLines(till, sale, linesOf(till, sale), policy, [](int, const SaleLines&) { return 4; }));
    EXPECT_THAT(profilesOf(sale), ElementsAre(0, 0, 4));
}

TEST_F(Financing, LinesOfAnOrderAreVoidedWithoutASupervisorUntilOneCannotBe) {
    const DocumentKey order = StoredSale(till, till.session, "PEDI")
                                  .sells(100, 1, 10)
                                  .line({.kind = LineKind::OutsideCollection})
                                  .sells(100, 1, 10)
                                  .entered();
    voidLines(till, order, linesOf(till, order));
    // The first line is voided and the outside collection cannot be, which ends the run: the third
    // line stays sold, though it could have been voided by itself.
    EXPECT_EQ(lineKindsOf(till, order), "ACV");
}

} // namespace
} // namespace pos
