/*
 * Asks for a supervisor's permission through the dialog and checks the answer, the audit trail and
 * who holds the scanner. The constructor opens the dialog, so each test begins with it on the
 * screen.
 */
#include "tests/support/till/counter_test.hpp"

namespace {

class PermissionDialog : public CounterTest {
protected:
    PermissionDialog() {
        cashier.starts([this] { granted = pos::askSupervisor(till, pos::Permission::VoidSale); });
    }

    // Starts as neither a user nor a refusal, so that a dialog which never answered can't pass for
    // either.
    std::optional<int> granted = -1;
};

TEST_F(PermissionDialog, HidesWhatIsTypedAndStaysUntilTheRightPasswordComes) {
    cashier.sees("Permiso de supervisor").enters("super").types("mala").doesNotRead("SUPER").doesNotRead("MALA");
    EXPECT_EQ(devices.scannerHolders, 1);
    cashier.press(Enter).acknowledges("Clave incorrecta").press(Enter).enters("clave").isDone();
    EXPECT_EQ(granted, staff::supervisor);
    EXPECT_THAT(auditTrail(db), testing::ElementsAre("Anulación de venta"));
    EXPECT_EQ(devices.scannerHolders, 0);
}

TEST_F(PermissionDialog, GrantsNothingWhenItIsLeftAfterARefusal) {
    counter.authorise(pos::Permission::VoidSale, "VENDEDOR", staff::password);
    cashier.acknowledges("No está habilitado para otorgar este permiso").press(Esc).isDone();
    EXPECT_EQ(granted, std::nullopt);
    EXPECT_TRUE(auditTrail(db).empty());
}

TEST_F(PermissionDialog, FailsTheTestThatAsksInsideATransaction) {
    // Ends the constructor's dialog first, since the question is to be asked anew with a
    // transaction open.
    cashier.walksAway();
    const auto askWhileWriting = [this] {
        const db::Transaction transaction(db);
        pos::askSupervisor(till, pos::Permission::VoidSale);
    };
    EXPECT_THROW(cashier.starts(askWhileWriting), ScriptError);
}

} // namespace
