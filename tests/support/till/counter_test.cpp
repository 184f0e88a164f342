/*
 * Drives the till's screens by scripted steps: a grant hands the supervisor's name and password to
 * the counter, a refusal leaves the dialog with Esc.
 */
#include "tests/support/till/counter_test.hpp"

#include "pos/session/screens/session_screens.hpp"

CounterTest::CounterTest() {
    // The till and its recording devices already exist here, as members are built before the
    // constructor's body runs.
    logInAs(staff::cashier, TillMode::Cashier);
}

void CounterTest::logInAs(int user, TillMode mode) {
    logIn(till, user, mode);
    pos::showIdentity(till);
}

ScriptedOperator& CounterTest::supervisorGrants(pos::Permission permission, Step step) {
    return counter.authorise(permission, "SUPER", staff::password, step);
}

ScriptedOperator& CounterTest::supervisorRefuses(pos::Permission permission, Step step) {
    return cashier.sees("Permiso de supervisor", step).reads(pos::permissionText(permission), step).press(Esc, step);
}

ScriptedOperator& CounterTest::startQuickSale(Step step) {
    return counter.startQuickSale(step);
}

ScriptedOperator& CounterTest::startSaleTo(int customer, Step step) {
    return counter.startSaleTo(customer, step);
}
