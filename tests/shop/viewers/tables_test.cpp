#include "shop/viewers/tables.hpp"
#include "tests/support/till/counter_test.hpp"

namespace {

using Tables = CounterTest;

TEST_F(Tables, ATableIsBrowsedWithoutItsPasswordsAndItsNameIsNeverAStatement) {
    cashier.starts([&] { ui::browseTable(till, " usuari "); }).sees("USUARI");
    EXPECT_THAT(cashier.currentRow(), HasText("1 | SUPER | ******** |"));
    cashier.press(Esc).starts([&] { ui::browseTable(till, "USUARI\"; DELETE FROM \"USUARI"); });
    cashier.acknowledges("No existe la tabla").isDone();
    EXPECT_EQ(db.from(USUARI).count(), 3);
}

} // namespace
