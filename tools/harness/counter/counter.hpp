#pragma once
#include "pos/till/till.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

/// A till with its screens and somebody at it. It needs no test framework, and a shop may have any number of them.
struct Counter {
    /// Takes the database, settings, printer and chance of `shop`. Nobody is logged in yet.
    Counter(const Context& shop, ManualClock& clock, const QString& workstation);

    /// A supervisor types into the permission dialog, which must be asking for that permission.
    ScriptedOperator& authorise(pos::Permission permission, const QString& name, const QString& password,
                                Step step = {});

    /// From the wait screen to the console: a quick sale, and a sale on an account.
    ScriptedOperator& startQuickSale(Step step = {});
    ScriptedOperator& startSaleTo(int customer, Step step = {});
    /// A quick sale of these codes, scanned one after another, up to its payment screen.
    ScriptedOperator& ringsUpForPayment(std::initializer_list<QString> codes, Step step = {});

    ui::Desk desk;
    pos::Till till;
    ScriptedOperator person;
};
