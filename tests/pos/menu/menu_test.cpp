/*
 * Drives the supervisor's menus through a scripted operator. The fixture registers modules that
 * only add their name to `started` when they run, so a test can compare the options picked with
 * what started and with the audit trail.
 */
#include "pos/menu/screens/menu_screen.hpp"
#include "tests/support/till/counter_test.hpp"

namespace {

using testing::ElementsAre;

class SupervisorMenu : public CounterTest {
protected:
    SupervisorMenu() {
        logInAs(staff::supervisor, TillMode::Supervisor);
        for (const QString name : {"pkcloses", "pkclosesant", "wpromociones", "wkwait2015"})
            modules.add(name, [this, name](pos::Till&) { started << name; });
    }

    ScriptedOperator& opens() {
        return cashier.starts([this] { pos::runSupervisorMenus(till, modules); }).sees("Principal");
    }

    pos::Modules modules;
    QStringList started;
};

TEST_F(SupervisorMenu, StartsOnlyTheListedModulesAndAuditsEachChoice) {
    // openTo() comes before the last option, so "Vedada" stays closed to the supervisor and is not
    // shown.
    shop.menu(supervisorMenu, "Principal")
        .option("Cierre", "PKCLOSES")
        .option("Texto", "pkclosesant")
        .option("Promos", "wpromociones")
        .option("Vacía", "")
        .option("Ajena", "wkwait2015")
        .option("Ausente", "wksql")
        .openTo(staff::supervisor)
        .option("Vedada", "pkcloses");
    opens().doesNotRead("Vedada").picks("Cierre").picks("Texto").picks("Promos");
    // "Ajena" names a registered module and is refused all the same, while "Ausente" names one
    // that was never registered. Both are audited, but the empty option leaves no trace.
    for (const QString option : {"Vacía", "Ajena", "Ausente"})
        EXPECT_THAT(cashier.picks(option).acknowledges("Módulo no Definido").currentRow(), HasText(option));
    EXPECT_THAT(started, ElementsAre("pkcloses", "pkclosesant", "wpromociones"));
    EXPECT_THAT(auditTrail(db), ElementsAre("Cierre", "Texto", "Promos", "Ajena", "Ausente"));
}

TEST_F(SupervisorMenu, NestsToAnyDepthAndComesBackLevelByLevel) {
    shop.menu(supervisorMenu, "Principal").option("Adentro", "M981").openTo(staff::supervisor);
    // "M981" and "m0981" both lead to menu 981: neither the case nor a leading zero matters.
    shop.menu(981, "Espiral").option("Más", "m0981").option("Volver", "mx").openTo(staff::supervisor);
    constexpr int depth = 30;
    opens().press(alt('A')).sees("Acciones").picks("Confirmar").sees("Espiral");
    for (int level = 1; level < depth; ++level)
        cashier.press(Enter).sees("Espiral");
    // 30 menus are open, one from the first pick and 29 from Enter, so 29 Esc leave the first one
    // for "Volver" to close.
    for (int level = 1; level < depth; ++level)
        cashier.press(Esc).sees("Espiral");
    cashier.picks("Volver").sees("Principal").press(Esc).isDone();
    EXPECT_TRUE(auditTrail(db).empty());
}

} // namespace
