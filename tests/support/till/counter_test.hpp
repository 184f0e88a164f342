#pragma once
#include "tests/support/shop/till_test.hpp"
#include "tools/harness/counter/counter.hpp"

#include <chrono>

using namespace std::chrono_literals;

/// A test of a till's screens: the cashier is logged in, with an open session, and no screen is open yet.
///
///     cashier.starts([&] { pos::runWaitScreen(till); }).sees("Espera por nuevo cliente").press(F8);
///     supervisorGrants(pos::Permission::CashWithdrawal).sees("Retiro de efectivo");
class CounterTest : public ShopTest {
protected:
    CounterTest();
    /// Unwinds a program that is still waiting, while all that it refers to is still there.
    void TearDown() override { cashier.walksAway(); }

    /// Makes somebody else the one at the till.
    void logInAs(int user, TillMode mode);
    /// Both go through the real permission dialog.
    ScriptedOperator& supervisorGrants(pos::Permission permission, Step step = {});
    ScriptedOperator& supervisorRefuses(pos::Permission permission, Step step = {});

    /// From the wait screen to the console: a quick sale, and a sale on an account.
    ScriptedOperator& startQuickSale(Step step = {});
    ScriptedOperator& startSaleTo(int customer, Step step = {});

    Counter counter{context, clock, context.workstation};
    ui::Desk& desk = counter.desk;
    pos::Till& till = counter.till;
    ScriptedOperator& cashier = counter.person;
    RecordingDevices& devices = RecordingDevices::attachTo(till);
};
