#include "backoffice/policies/policies.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/sales/stored_sale.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr int houseCredit = 1;
constexpr qint64 yerba = 100;

class TermsAtTheTill : public OfficeTest {
protected:
    TermsAtTheTill() {
        seed::addEssentials(shop);
        shop.product(yerba, "YERBA 1KG");
        shop.medium(houseCredit, "CRÉDITO DE LA CASA", MediumType::HouseCredit);
    }
    ~TermsAtTheTill() override { clerk.walksAway(); }

    const seed::Shop shop{context};
};

TEST_F(TermsAtTheTill, TheNextSaleIsFinancedAsTheBackOfficeSays) {
    clerk.starts([this] { tkplazo(office); }).sees("Perfiles de Vencimientos");
    clerk.enters("4").enters("Cuatro cuotas").press(Enter).enters("1");
    clerk.press({Enter, Enter, Enter, Enter, Enter, Enter});
    clerk.enters("0").enters("25").enters("30").enters("25").enters("60").enters("25").enters("90").enters("25");
    clerk.press({Esc, Esc}).isDone();

    clerk.starts([this] { tpoliti(office); }).sees("Politicas Comerciales");
    clerk.enters("7").enters("Crédito casa").enters("0");
    clerk.enters("1").enters("1").enters("1");
    clerk.enters("4").enters("S").enters("0").enters("20").enters("0").enters("0");
    clerk.press({Esc, Esc, Esc}).isDone();

    const DocumentKey sale = StoredSale(context, "202603160020")
                                 .line({.product = yerba, .price = 1000, .vatRate = 22, .profile = 4})
                                 .entered();
    const pos::PlanTotals plan = pos::pktotpla(context, sale, 7, 0, pos::Percentages::Store);
    // 1000 with a fifth on top is 1200, and 1464 with VAT; a quarter of it falls due today.
    EXPECT_THAT(plan.groups, ElementsAre(FieldsAre(4, "Cuatro cuotas", 4, 366, 1464)));
}

} // namespace
} // namespace backoffice
