/*
 * Plays the vendor and the cashier at the counter through a scripted operator, who presses keys
 * and checks the title, rows and totals that come up. The vendor stores an order or a container
 * return, becomesCashier() changes who is logged in, and the cashier then picks the stored
 * document into a ticket and pays it. The two halves meet in the database alone, so the tests also
 * look there for statuses, lines and payments. Some tests open the container screen or the picker
 * directly, without a sale around it.
 */
#include "pos/sale/orders/screens/container_screen.hpp"
#include "pos/sale/orders/screens/order_picker.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using titles::console;
using titles::waiting;
const QString picker = "Órdenes del cliente";
const QString containers = "Devolución de envases";
const QString financing = "Financia por la casa";
using titles::payment;

constexpr int member = 1001;
constexpr int containerFamily = 9;

struct Orders : CounterTest {
    Orders() {
        shop.customer(member, "ROSA NÚÑEZ");
        shop.product(100, "YERBA 1KG").price(100).vat(22);
        shop.product(901, "ENVASE 1L").in(containerFamily, 1).price(10).vat(22);
        shop.product(902, "BIDON 20L").in(containerFamily, 1).inList(seed::dollarList).price(1);
        shop.product(903, "CAJON 12").in(containerFamily, 2).price(50).vat(22);
        // The container screen lists the products of the family named in this preference, which is
        // why product 100 does not show up there.
        shop.salesPreferences().set(PREFVE.PrefEnvFam, containerFamily);
        logInAs(staff::vendor, TillMode::Vendor);
    }

    // What F2 opens afterwards depends on who is logged in: the container screen for the vendor,
    // the order picker for the cashier.
    ScriptedOperator& beginsSale() {
        cashier.starts([&] { runWaitScreen(till); }).sees(waiting);
        return startSaleTo(member).sees(console);
    }

    void becomesCashier() {
        cashier.walksAway();
        logInAs(staff::cashier, TillMode::Cashier);
    }

    // The order is stored as of now and its stamp is then moved back to the start of the wanted
    // day, so its number follows the order of the calls and not its age.
    DocumentKey orderOfDaysAgo(int days, int customer = member) {
        const DocumentKey key = StoredSale(till, till.session, "PEDI").to(customer).sells(100, 1, 100).waiting();
        db.from(KVENTA).key(key.type, key.number).update({{KVENTA.kvenTimeSt, today.addDays(-days).startOfDay()}});
        return key;
    }
};

TEST_F(Orders, AVendorsOrderIsPickedUpAndPaid) {
    beginsSale().scans("100").scans("100").press(F10).answers(financing, Answer::No);
    const DocumentKey order{"PEDIAA", 1};
    ASSERT_EQ(statusOf(till, order), SaleStatus::OrderWaiting);

    becomesCashier();
    // Two YERBA at 122,00 from the order and one ENVASE at 12,20 scanned by the cashier make
    // 256,20.
    beginsSale().scans("901").press(F2).sees(picker).picks("PEDIAA 0000001").sees(console).reads("$ 256,20");
    EXPECT_EQ(cashier.rows().size(), 3);
    cashier.press(F10).answers(financing, Answer::No).sees(payment).press(Enter).sees(waiting);

    EXPECT_EQ(statusOf(till, order), SaleStatus::PickedUp);
    EXPECT_EQ(statusOf(till, {"TICKAA", 1}), SaleStatus::Confirmed);
    // Index 0 is the container that the cashier scanned. The line from the order keeps the vendor
    // who sold it, though the cashier charges it.
    EXPECT_EQ(linesOf(till, {"TICKAA", 1}).at(1).vendor, staff::vendor);
}

TEST_F(Orders, ReturnedContainersAreRefundedOnce) {
    beginsSale().press(F2).sees(containers);
    // The rows run by description and show prices with VAT in pesos: 50 x 1.22 = 61,00 for the
    // CAJON, and the BIDON's one dollar comes to 48,80.
    EXPECT_THAT(cashier.rows(), ElementsAre("902 | BIDON 20L | $ 48,80 | 0,0000", "903 | CAJON 12 | $ 61,00 | 0,0000",
                                            "901 | ENVASE 1L | $ 12,20 | 0,0000"));
    // The three quantities go down the rows. The -2 for the BIDON is not taken, 10 goes to the
    // CAJON and 1,75 to the ENVASE. Once stored, the quantities are cleared, so the same return is
    // not sent twice.
    cashier.enters("-2").enters("10").types("1,75").press(F10).sees(containers).doesNotRead("10,0000");

    const DocumentKey returned{"DEVMAA", 1};
    // The note gives whole numbers, so 1,75 reads as 2; the line itself keeps 1,75, as the refund
    // below shows.
    EXPECT_EQ(storedHeader(till, returned).observation, "DEV. ENV. 10 CAJON 12 2 ENVASE 1L");
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_THAT(printer.documents[0].text(), HasText("Devolución de Envases"));

    becomesCashier();
    // The price rises tenfold after the return was stored, and must not change it: 10 x 61,00 +
    // 1,75 x 12,20 = 631,35 is still what is given back.
    shop.product(903).price(500);
    beginsSale().press(F2).sees(picker).picks("DEVMAA").sees(console).reads("$ -631,35");
    cashier.press(F2).sees(picker);
    EXPECT_THAT(cashier.rows(), IsEmpty());
    cashier.press(Esc).sees(console).press(F10).sees(payment).press(Enter);

    EXPECT_EQ(statusOf(till, returned), SaleStatus::PickedUp);
    EXPECT_EQ(statusOf(till, {"TICKAA", 1}), SaleStatus::Confirmed);
    EXPECT_THAT(fiscalDocumentsOf(till, {"TICKAA", 1}), ElementsAre(DocumentKey{"NCDOTAA", 1}));
    EXPECT_EQ(db.from(KPAGO).value(db::sum(KPAGO.kOpFiImpor)), -631.35_dec);
}

// A container whose net is 1,00406 at 22 % is shown at 1,23, as the line of its return charges it.
TEST_F(Orders, AContainerIsShownAtThePriceThatItsLineCharges) {
    // Multiplied as it stands, 1.00406 x 1.22 = 1.2249532 would show 1,22. With the net first
    // rounded to four decimals, 1.0041 x 1.22 = 1.225002 gives 1,23.
    shop.product(904, "ENVASE 2L").in(containerFamily, 1).price("1.00406").vat(22);
    cashier.starts([&] { recordContainerReturns(till, 0); }).sees(containers);
    EXPECT_THAT(cashier.rows(), testing::Contains(HasText("ENVASE 2L | $ 1,23")));
    cashier.press(Esc).isDone();
}

TEST_F(Orders, AReturnThatCannotBeStoredKeepsItsQuantities) {
    clock.set(clock.now().addDays(1)); // a day without rates
    int account = 0;
    cashier.starts([&] { account = recordContainerReturns(till, 0); }).sees(containers);
    cashier.press(F10).acknowledges("No hay ningún envase para devolver");
    // The cursor starts on the BIDON, which is priced in dollars and so cannot be returned on a
    // day without rates. The 3 stays on screen after the refusal.
    cashier.enters("3").press(F10).acknowledges("Sólo está habilitada la venta en moneda nacional.").reads("3,0000");

    shop.withoutRanges("DEVM");
    // F3 clears the 3, and one row down is the CAJON, in pesos. Now it is the numbering that
    // fails, and no line may be stored without its header.
    cashier.press(F3).doesNotRead("3,0000").press(Down).enters("4").press(F10).acknowledges("Falla de Numerador");
    EXPECT_FALSE(db.from(KVENTA1).exists());

    shop.range("DEVM");
    // F10 alone is enough, since the 4 survived the failure. It is stored as -4, because goods
    // come in.
    cashier.press(F10).press(Esc).isDone();
    // Called for customer 0, the screen returns the account under which it stored the return.
    EXPECT_EQ(account, 498'003);
    EXPECT_EQ(storedHeader(till, {"DEVMAA", 1}).customer, account);
    EXPECT_EQ(linesOf(till, {"DEVMAA", 1}).at(0).quantity, -4);
}

TEST_F(Orders, ThePickerFiltersAndRefusesWhatIsTooOld) {
    shop.setting("TTLPedis", "3");
    orderOfDaysAgo(4);
    // The limit of 3 days is inclusive: this order can still be taken, the one of 4 days ago
    // cannot.
    const DocumentKey lastGoodDay = orderOfDaysAgo(3);
    orderOfDaysAgo(0);
    orderOfDaysAgo(0, member + 1);

    std::optional<SaleHeader> chosen;
    cashier.starts([&] { chosen = chooseWaitingOrder(till, member); }).sees(picker);
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("PEDIAA 0000003 | ")));
    // At first the picker shows today's orders. An earlier starting date brings in the older ones,
    // latest number first, while the other customer's order stays out.
    cashier.press(Tab).enters("0").enters("01032026");
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("03 | "), HasText("02 | "), HasText("YERBA 1KG")));
    // An order that is too old is listed all the same and refused when it is picked, and the
    // picker stays open for another choice.
    cashier.picks("0000001").acknowledges("La Orden es demasiado vieja para ser levantada").sees(picker);

    cashier.press(Tab).enters("2").press(Enter);
    EXPECT_EQ(cashier.rows().size(), 1);
    cashier.press(Enter).isDone();
    EXPECT_EQ(chosen.value().key, lastGoodDay);
}

TEST_F(Orders, AnOrderTakenElsewhereSinceItWasListedIsRefused) {
    orderOfDaysAgo(0);
    becomesCashier();
    beginsSale().press(F2).sees(picker);
    // The picker still shows the order as waiting, so its status has to be read again when it is
    // chosen.
    db.from(KVENTA).update({{KVENTA.kvenstatus, SaleStatus::PickedUp}});

    cashier.press(Enter).acknowledges("La orden de cobro ya fue levantada").sees(console);
    EXPECT_THAT(cashier.rows(), IsEmpty());
}

} // namespace
} // namespace pos
