/*
 * Drives the instalment plan screen and the windows it opens with a scripted cashier, and compares
 * the amounts shown with those stored, printed and posted. PlanScreens stores a sale in two
 * currencies and opens the plan on it directly, so its tests end with the step result that the
 * screen returns. FinancedSale starts at the wait screen and goes through a whole sale instead,
 * from the scanned products to the payment. The fixtures share their products, profiles and
 * customer, and the expected figures follow from the dollar at 41 pesos.
 */
#include "daemon/posting/posting.hpp"
#include "pos/sale/financing/screens/plan_screen.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "schema/documents.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr int house = 1;
constexpr int card = 2;
constexpr int policy = 7;
constexpr int customer = 1001;
constexpr qint64 heater = 100; // 1220 pesos on the shelf
constexpr qint64 kettle = 200; // 61 dollars

const QString planTitle = "Plazos";
const QString linesTitle = "Modifica Plazos";
const QString mediaTitle = "Preferencia de medio de pago";
const QString profilesTitle = "Selección de plazos posibles";

struct PlanScreens : CounterTest {
    PlanScreens() {
        shop.product(heater, "ESTUFA").price(1000).vat(22);
        shop.product(kettle, "JARRA").inList(seed::dollarList).price(50).vat(22);
        shop.medium(house, "Casa", MediumType::HouseCredit);
        shop.medium(card, "Tarjeta", MediumType::ThirdParty);
        // A quarter is paid at the till on day 0 and three quarters fall due on day 30. The four
        // and ten monthly instalments leave nothing to pay at the till.
        shop.profile(2, "ENTREGA Y 1 CUOTA").medium(house).due(0, 25).due(30, 75);
        shop.profile(4, "4 CUOTAS").medium(house).monthly(4);
        shop.profile(10, "10 CUOTAS").medium(house).monthly(10);
        shop.policy(policy).offers(2, {.suggested = true}).offers(4, {.surcharge = 10});
        // Profile 10 belongs to another policy than the customer's, so it can be reached only by
        // going beyond the policy with a supervisor's permission.
        shop.policy(999).offers(10);
        shop.customer(customer, "MARÍA RODRÍGUEZ").identityCard("1234567").policy(policy).credit(20000, 5000);
    }

    /// Two heaters and a kettle: 2440 pesos, and 61 dollars that are worth 2501.
    ScriptedOperator& open() {
        sale.key = StoredSale(till, till.session)
                       .line({.product = heater, .quantity = 2, .price = 1000, .vatRate = 22})
                       .line({.product = kettle, .currency = dollarCurrency, .price = 50, .vatRate = 22})
                       .entered();
        // The screen runs under the scripted cashier and its result is stored when it closes, so
        // result may be compared only after isDone.
        return cashier.starts([&] { result = showFinancedSale(till, sale); });
    }

    // The amounts in pesos have the name of the currency in their caption, which is read from the
    // database and not written out here.
    QString shown(const QString& caption) {
        return cashier.field(caption + " ( " + db.from(MONEDA).key(nationalCurrency).value(MONEDA.Nom_moneda) + " )");
    }

    // The plan opens on the credit that the sale already has, not on the customer's row; both say
    // 5000 at first.
    Sale sale{{}, {.customer = customer, .policy = policy, .creditWindow = 5000}, {}, 5000};
    std::optional<StepResult> result;
};

TEST_F(PlanScreens, OpenWithTheSuggestedPlanAndFollowEachChange) {
    open().sees(planTitle);
    // The third column is the first instalment: a quarter of 2440 is 610, and of 2501 it is
    // 625.25.
    EXPECT_THAT(cashier.rows(),
                ElementsAre("ENTREGA Y 1 CUOTA | 2 | 610,00 | 2.440,00", "ENTREGA Y 1 CUOTA | 2 | 625,25 | 2.501,00"));
    EXPECT_EQ(shown("Tope de crédito mensual"), "5.000,00");
    // Three quarters of 4941 are financed, 3705.75. That leaves 1294.25 of the window of 5000 and
    // 16294.25 of the global 20000, and 1235.25 to pay at the till.
    EXPECT_EQ(shown("Crédito autorizado"), "1.294,25");
    EXPECT_EQ(shown("Crédito global"), "16.294,25");
    EXPECT_EQ(shown("Total financiado"), "3.705,75");
    EXPECT_EQ(shown("Pagar en caja"), "$ 1.235,25");

    shop.medium(990, "RESERVADO", MediumType::HouseCredit);
    // The window for the medium cannot be left without a choice: Esc keeps it open and gives the
    // reason in the strip. The new medium 990 is house credit too, yet it is not listed.
    cashier.press({Down, F7}).sees(mediaTitle).press(Esc).sees(mediaTitle);
    EXPECT_THAT(cashier.rows(), ElementsAre("CASA"));
    EXPECT_EQ(cashier.strip(), "Debe seleccionar un medio de pago");
    cashier.press(Enter).sees(planTitle);
    EXPECT_EQ(cashier.strip(), "");
    // The surcharge of 10 percent takes 2501 to 2751.10, of which a quarter is 687.78.
    EXPECT_EQ(cashier.currentRow(), "4 CUOTAS | 4 | 687,78 | 2.751,10");

    cashier.press(F6).reads("ENTREGA Y 1 CUOTA").press(F4);
    // In cash the whole sale is paid at the till, 2440 and 2501; F5 then brings the suggested plan
    // back, with its 3705.75 financed.
    EXPECT_EQ(shown("Pagar en caja"), "$ 4.941,00");
    cashier.press(F5).reads("3.705,75").press({Enter, Esc}).sees(planTitle).press(F10).isDone();
    EXPECT_EQ(result, StepResult::Continue);
}

TEST_F(PlanScreens, ABuyerWithoutCreditStartsWithoutProfilesAndIsOfferedTheOtherMedia) {
    sale.buyer.creditWindow = sale.creditAvailable = 0;
    // The buyer without credit is offered media other than the house's, and those are deleted
    // here, so F6 has nothing to list and ends in the message.
    db.from(KMPAG).where(KMPAG.MPagTipo != MediumType::HouseCredit).remove();
    // With this status the policy does not let the sale be turned into cash, so the cashier can
    // neither finance it nor take cash, and F10 refuses lines without a profile. Voiding is the
    // way out, and it needs a supervisor.
    shop.policy(policy).set(POLITI.PoliStatus, 99);
    open().sees(planTitle).press(F6).acknowledges("Debe seleccionar un medio de pago").sees(planTitle);
    cashier.press(F4).acknowledges("No se permite vender contado a este cliente").sees(planTitle);
    cashier.reads("Sin perfil de vencimientos").press(F10).acknowledges("No pueden quedar productos sin perfil");

    cashier.sees(planTitle).press(F3);
    supervisorRefuses(Permission::VoidSale).sees(planTitle).press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_EQ(result, StepResult::Void);
    EXPECT_THAT(auditTrail(db), Contains("Anulación de venta TICKAA      1"));
}

TEST_F(PlanScreens, TheCustomerIsReadAgainOnlyOnRequest) {
    open().sees(planTitle);
    // The row changes under the open screen. F5 plans again but still reckons with the window of
    // 5000; F12 reads the customer again, and 3000 less 3705.75 is -705.75.
    shop.customer(customer).credit(20000, 3000);
    cashier.press(F5).reads("1.294,25").press(F12).reads("-705,75");

    db.from(DEUDOR).key(customer).remove();
    cashier.press(F12).seesWhateverIsThere().press(Enter); // recognition gives its own reason first
    cashier.acknowledges("Error grave, no se encuentra la información del cliente").isDone();
    // A customer that cannot be found when read again ends the sale as a void, with its own row in
    // the trail and no supervisor asked.
    EXPECT_EQ(result, StepResult::Void);
    EXPECT_THAT(auditTrail(db), ElementsAre("No está info de cliente TICKAA      1"));
}

TEST_F(PlanScreens, MarkedLinesMoveWithinThePolicyOrBeyondItWithPermission) {
    open().sees(planTitle).press(F8).sees(linesTitle);
    EXPECT_EQ(cashier.field("SubTotal"), "$ 4.941,00");
    // No line is marked, so there are no profiles in common to list.
    cashier.press(F4).sees(profilesTitle).reads("No hay registros").press(Enter).sees(linesTitle);

    cashier.types("x").press(F4).sees(profilesTitle);
    EXPECT_THAT(cashier.rows(), ElementsAre("ENTREGA Y 1 CUOTA | CASA", "4 CUOTAS | CASA"));
    cashier.press(Esc).sees(linesTitle).press(Enter);
    // Leaving the list of profiles without picking keeps the mark on the heater.
    EXPECT_THAT(cashier.rows(),
                ElementsAre("X | ESTUFA | 2,0000 | $ | 1.220,00 | VEN", " | JARRA | 1,0000 | U$S | 61,00 | VEN"));
    // A line that has been moved leaves the window, which now holds the kettle alone. When that
    // one moves too, the window closes by itself and the plan is shown again.
    cashier.press(F4).sees(profilesTitle).picks("4 CUOTAS").sees(linesTitle).doesNotRead("ESTUFA");

    cashier.types("x").press(F6);
    // A refusal keeps the mark as well, so F6 can be pressed again at once. Granted, the list
    // reaches beyond the policy and has the 10 instalments.
    supervisorRefuses(Permission::DueDateProfile).sees(linesTitle).press(F6);
    supervisorGrants(Permission::DueDateProfile).sees(profilesTitle).picks("10 CUOTAS").sees(planTitle);
    // The heaters carry the surcharge of their profile, 2440 and a tenth, in four parts of 671.
    // The kettle's profile has none: 2501 in ten parts.
    EXPECT_THAT(cashier.rows(), ElementsAre("4 CUOTAS | 4 | 671,00 | 2.684,00", "10 CUOTAS | 10 | 250,10 | 2.501,00"));
    EXPECT_THAT(auditTrail(db), ElementsAre("Autorizar perfil de vencimientos", "Autorizó perfil en TICKAA      1"));
}

TEST_F(PlanScreens, VoidingEveryLineTakesOnePermissionAndEndsTheSale) {
    open().sees(planTitle).press(F8).sees(linesTitle).enters("x").types("x").press(F8);
    supervisorRefuses(Permission::VoidLine).sees(linesTitle);
    // Refused, neither line is voided; the permission covers the marked lines together, not one
    // after the other.
    EXPECT_EQ(lineKindsOf(till, sale.key), "VV");

    cashier.types("x").press(F7).types("x").press(F8);
    supervisorGrants(Permission::VoidLine).isDone();
    EXPECT_EQ(lineKindsOf(till, sale.key), "AA");
    // A sale whose lines are all voided has nothing left to plan, so the lines and the plan close
    // together and the step ends as a void.
    EXPECT_EQ(result, StepResult::Void);
}

struct FinancedSale : PlanScreens {
    FinancedSale() {
        // The kettle has a price in the dollar list alone, so a sale under the peso list finds it
        // only through this fallback.
        shop.priceList(seed::pesoList).fallsBackOn(seed::dollarList);
        cashier.starts([&] { runWaitScreen(till); });
    }

    // The first ticket number that the till draws in an empty shop, known before the sale is made.
    const DocumentKey ticket{"TICKAA", 1};
};

TEST_F(FinancedSale, InTwoCurrenciesBeyondTheWindowAgreesToTheCent) {
    shop.product(300, "VENTILADOR").price("333.33").vat(22);
    shop.customer(customer).credit(20000, 2500);
    shop.setting("prefpctaut", "25");
    startSaleTo(customer).scans("300").scans("100").scans("200").press(F10);
    cashier.sees("¿ Financia por la casa ?").press(Enter).sees(planTitle).press(F8).sees(linesTitle);
    cashier.types("x").press(F4).sees(profilesTitle).picks("4 CUOTAS").sees(linesTitle).press(F10).sees(planTitle);
    // The first month takes 111.83 for the fan, a quarter of 447.33, then 915 for the heater and
    // 1875.75 for the kettle: 2902.58 against a window of 2500.
    EXPECT_EQ(shown("Crédito autorizado"), "-402,58");
    cashier.press(F10);
    supervisorRefuses(Permission::NegativeBalance).sees(planTitle).press(F10);
    // To pay now are a quarter of the heater, 305 pesos, and a quarter of the kettle, 15.25
    // dollars or 625.25 pesos. Together they are the 930.25 shown, and each part is paid in its
    // own currency.
    supervisorGrants(Permission::NegativeBalance).sees("Pago en caja").reads("930,25");
    cashier.enters("305").press(F2).press(Enter).sees("Espera por nuevo cliente");

    EXPECT_THAT(auditTrail(db), Contains("Autoriza saldo negativoTICKAA      1"));
    EXPECT_EQ(storedPayments(till, ticket), "EFEC 1 305.00, EFEC 2 15.25");
    // The fan's 447.33 whole, with 915 and 1875.75.
    EXPECT_EQ(storedHeader(till, ticket).financed, 3238.08_dec);

    // The fan costs 447.33 with its surcharge and the heater 1220.
    QStringList signedXml;
    for (const DocumentKey& invoice : fiscalDocumentsOf(till, ticket))
        signedXml << db.from(KVENTA).key(invoice.type, invoice.number).value(KVENTA.kvenXML);
    EXPECT_THAT(signedXml, ElementsAre(HasText("MntTotal>1667.33<"), HasText("MntTotal>61<")));
    ASSERT_EQ(printer.documents.size(), 4);
    EXPECT_THAT(printer.documents.back().text(),
                testing::AllOf(HasText("CONFORME por $ 1667,33"), HasText("CONFORME por U$S 61,00")));

    // Posting must leave the same debt as the sale: 1667.33 less 305 is 1362.33 pesos, and 61 less
    // 15.25 is 45.75 dollars. At 41 they add up to the 3238.08 financed.
    ASSERT_EQ(noctar::postSale(context, ticket), noctar::PostingResult::Posted);
    EXPECT_THAT(db.from(DOCUME).where(DOCUME.DocuTip == "FCDOTAA").orderByKey().values(DOCUME.DocuPend),
                ElementsAre(1362.33_dec, 45.75_dec));
}

TEST_F(FinancedSale, WhollyOnCreditCollectsNothing) {
    // Offered again, the profile of four instalments is now the suggested one and has no
    // surcharge, so the 1220 are financed whole. With nothing due on day 0 the payment window does
    // not open and no payment is stored.
    shop.policy(policy).offers(2).offers(4, {.suggested = true});
    startSaleTo(customer).scans("100").press(F10).answers("¿ Financia por la casa ?", Answer::Yes);
    cashier.sees(planTitle).press(F10).sees("Espera por nuevo cliente");
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    EXPECT_EQ(storedPayments(till, ticket), "");
    EXPECT_THAT(printer.documents.back().text(), HasText("CONFORME por $ 1220,00"));
}

TEST_F(FinancedSale, IsAskedOverTheSaleAndPaidAtOnceWhenTheHouseDoesNotFinanceIt) {
    // The question lies over the sale's window, which stays visible behind it; the payment that
    // follows a no has nothing behind it.
    cashier.display({1024, 768});
    startSaleTo(customer).scans("100").press(F10).sees("¿ Financia por la casa ?");
    EXPECT_EQ(cashier.sight().behind, "Pasar los productos 2015");
    cashier.press(Esc).sees("Pago en caja").reads("1.220,00");
    EXPECT_EQ(cashier.sight().behind, "");
}

} // namespace
} // namespace pos
