/*
 * Keys a term profile and a commercial policy into two back-office forms, then opens the till's
 * financing screen for a sale under that policy and compares the row it offers. Both desks work on
 * one database, so the forms' stored rows are what links the two halves. The order matters: the
 * policy refers to profile 4, which the first form has to store beforehand.
 */
#include "backoffice/policies/policies.hpp"
#include "backoffice/registry.hpp"
#include "pos/sale/financing/screens/plan_screen.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace backoffice {
namespace {

using testing::ElementsAre;

constexpr int houseCredit = 1;
constexpr int policy = 7;
constexpr int customer = 1001;
constexpr qint64 heater = 100;

/// The back office on one desk and a till on another, over one database.
class TermsAtTheTill : public CounterTest {
protected:
    TermsAtTheTill() {
        shop.product(heater, "ESTUFA").price(1000).vat(22);
        shop.medium(houseCredit, "CRÉDITO DE LA CASA", MediumType::HouseCredit);
        shop.customer(customer, "MARÍA RODRÍGUEZ").identityCard("1234567").policy(policy).credit(20000, 5000);
    }
    // The office clerk goes first, while what the base class tears down is still in place.
    void TearDown() override {
        clerk.walksAway();
        CounterTest::TearDown();
    }

    // Members are built in this order: the office takes the desk and the modules, and the clerk
    // takes the desk.
    ui::Desk officeDesk{clock, "Noctar", tillNumbers};
    Modules modules = backoffice::modules();
    Office office{Context{db, clock, settings, officeDesk, printer, random, "OFICINA"}, modules};
    ScriptedOperator clerk{officeDesk, clock, &db};
};

TEST_F(TermsAtTheTill, TheNextSaleIsFinancedAsTheBackOfficeSays) {
    clerk.starts([this] { profilesForm(office); }).sees("Perfiles de Vencimientos");
    clerk.enters("4").enters("CUATRO CUOTAS").press(Enter).enters("1");
    clerk.press({Enter, Enter, Enter, Enter, Enter, Enter});
    // Four pairs of days and percentage: 0, 30, 60 and 90 days at 25 each, which add up to 100.
    clerk.enters("0").enters("25").enters("30").enters("25").enters("60").enters("25").enters("90").enters("25");
    clerk.press({Esc, Esc}).isDone();

    clerk.starts([this] { policiesForm(office); }).sees("Politicas Comerciales");
    clerk.enters(QString::number(policy)).enters("Crédito casa").enters("0");
    // The scope: currency 1, family 1, subfamily 1.
    clerk.enters("1").enters("1").enters("1");
    // Profile 4, marked as suggested, with no discount and a surcharge of 20 %.
    clerk.enters("4").enters("S").enters("0").enters("20").enters("0").enters("0");
    clerk.press({Esc, Esc, Esc}).isDone();

    const pos::Sale sale{
        {StoredSale(till, till.session).line({.product = heater, .price = 1000, .vatRate = 22}).entered()},
        {.customer = customer, .policy = policy, .creditWindow = 5000},
        {},
        5000};
    cashier.starts([&] { pos::showFinancedSale(till, sale); }).sees("Plazos");
    // 1000 and a fifth on top are 1200, and 1464 with VAT; a quarter of it falls due at each of the four dates.
    EXPECT_THAT(cashier.rows(), ElementsAre("CUATRO CUOTAS | 4 | 366,00 | 1.464,00"));
}

} // namespace
} // namespace backoffice
