/*
 * Takes collection orders through the list of pending ones: collecting, viewing the payment, and
 * the refusals. Orders are stored directly with the status a test needs, and the list is then
 * driven by the scripted cashier and compared by its rows. Since the list holds what it last
 * loaded, a test can change an order behind it and check what happens on the next key.
 */
#include "pos/sale/collections/collection_orders.hpp"
#include "tools/harness/counter/titles.hpp"

#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using titles::waiting;
const QString orders = "Ordenes de Cobranza Pendientes";
using titles::payment;
constexpr int member = 1001;

struct CollectionOrders : CounterTest {
    CollectionOrders() {
        shop.customer(member, "Rosa Núñez");
        shop.takesCollections();
        shop.setting("intervenir", "N");
    }

    // The status is written after the order is stored, so a test can have one in any state without
    // going through a sale.
    DocumentKey issue(int number, SaleStatus status = SaleStatus::OrderWaiting) {
        const DocumentKey key = storeCollectionOrder(till, number, member, 500);
        db.from(KVENTA).key(key.type, key.number).update({{KVENTA.kvenstatus, status}});
        return key;
    }

    ScriptedOperator& open() {
        return cashier.starts([&] { listCollectionOrders(till); }).sees(orders);
    }

    // The state is the last column, so the text after the last separator is enough.
    QStringList states() const {
        QStringList texts;
        for (const QString& row : cashier.rows())
            texts << row.section(" | ", -1);
        return texts;
    }
};

TEST_F(CollectionOrders, OneScannedIntoAVoidedSaleIsCollectedFromTheList) {
    shop.barcodeTemplate("*90&&&&&&@@@@@@@");
    const DocumentKey order{"OCOB", 7};
    storeHeader(till,
                {.key = order, .status = SaleStatus::OrderWaiting, .customer = member, .currency = 1, .amount = 500});

    cashier.starts([&] { runWaitScreen(till); }).sees(waiting);
    // Read as 90, product 999999 and order 0000007.
    startSaleTo(member).scans("909999990000007");
    EXPECT_EQ(statusOf(till, order), SaleStatus::Confirmed);
    // Scanning has already confirmed the order, so voiding the sale must release it; otherwise it
    // could not be collected from the list.
    cashier.press(F3);
    supervisorGrants(Permission::VoidSale).sees(waiting).press(F11).sees(orders);
    EXPECT_THAT(cashier.rows(), ElementsAre("7 | 16/03/26 | 1.001 | ROSA NÚÑEZ | $ | 500,00 | Pendiente"));

    cashier.press(Enter).sees(payment).press(Enter).sees(orders);
    EXPECT_THAT(cashier.rows(), IsEmpty());
    cashier.press(F3).reads("Cobrada TICKAA       2").press(F8).sees("Muestra pago").reads("TICKAA 2").reads("500,00");
    cashier.press(F10).sees(orders).press(F10).sees(waiting);
}

TEST_F(CollectionOrders, EachSaysHowFarItsCollectionGot) {
    shop.range("TICK").numbers(1'234'567, 2'000'000);
    issue(1);
    issue(2, SaleStatus::Voided);
    issue(3, SaleStatus::PickedUp);
    // Order 4 hangs on a ticket still pending and shows that ticket's number, the first of the
    // range. Order 3 was picked up with no ticket to name, hence the question in its state.
    StoredSale(till, till.session).collects(issue(4)).pending();
    // Order 5 is stamped a day earlier, which keeps it out of today's list until the filter asks
    // for 15/03/26.
    clock.set(clock.now().addDays(-1));
    issue(5);
    clock.set(clock.now().addDays(1));

    open();
    EXPECT_THAT(states(), ElementsAre("OCOBAA       1", "OCOBAA       2"));
    cashier.press(F3).reads("Ver órdenes pendientes");
    EXPECT_THAT(states().mid(2), ElementsAre("Cobrada ¿ticket?", "Pendiente TICKAA  1234567"));
    cashier.press(F8).acknowledges("La OCOB debe estar marcada como cobrada");
    cashier.press(Down).press(Enter).acknowledges("Esta orden NO se encuentra pendiente de cobrar");
    cashier.goesToRow("1234567").press(F8).acknowledges("La OCOB debe estar marcada como cobrada");

    cashier.press(F2).enters("150326").enters("5");
    EXPECT_THAT(states(), ElementsAre("OCOBAA       5"));
}

TEST_F(CollectionOrders, NothingIsCollectedTwiceOrWhereTheShopForbidsIt) {
    issue(1);
    shop.setting("intervenir", "S");
    open().press(Enter).sees(orders);
    EXPECT_FALSE(cashier.isOffered(Enter));
    cashier.press(Esc).isDone();

    shop.setting("intervenir", "N");
    open();
    // Changes the order after the list has loaded it as pending, so Enter meets a state the screen
    // does not show. It has to refuse, drop the row and store no sale line.
    issue(1, SaleStatus::Confirmed);
    cashier.press(Enter).acknowledges("La orden de cobranza ya fue levantada");
    EXPECT_THAT(cashier.rows(), IsEmpty());
    EXPECT_FALSE(db.from(KVENTA1).exists());
}

} // namespace
} // namespace pos
