#pragma once
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "schema/users.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/counter.hpp"
#include "tools/harness/counter/titles.hpp"

#include <QTemporaryDir>

/// The demo shop, with its cashier ANA logged in at a till that waits for the next customer.
struct DemoTill : DatabaseTest {
    DemoTill() {
        demo::create(shop, folder.path());
        logIn(counter.till, db.from(USUARI).where(USUARI.UsuaNom == "ANA").value(USUARI.UsuaCod), TillMode::Cashier);
        cashier.starts([&] { pos::runWaitScreen(counter.till); }).sees(titles::waiting);
    }
    void TearDown() override { cashier.walksAway(); }

    QTemporaryDir folder;
    const seed::Shop shop{context};
    Counter counter{context, clock, context.workstation};
    ScriptedOperator& cashier = counter.person;
};
