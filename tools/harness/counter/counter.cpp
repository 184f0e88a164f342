/*
 * Builds a till with a scripted person at its desk and takes that person through the start of a
 * sale. Each helper checks the titles of the screens it passes and stops at the one where the test
 * goes on. The caller's `step` is handed down through the whole chain, so that a failure names the
 * test's own line.
 */
#include "tools/harness/counter/counter.hpp"

#include "pos/session/screens/session_screens.hpp"
#include "tools/harness/counter/titles.hpp"

namespace {

// The initialiser of `desk`, the first member, calls this, so the application exists before the
// desk is made.
Clock& withApplication(Clock& clock) {
    ensureApplication();
    return clock;
}

ScriptedOperator& askWhoBuys(ScriptedOperator& person, Step step) {
    return person.sees(titles::waiting, step).press(Enter, step).sees("El Cliente", step);
}

using titles::console;
using titles::payment;

} // namespace

Counter::Counter(const Context& shop, ManualClock& clock, const QString& workstation)
    : desk(withApplication(clock), "Tillor", tillNumbers),
      till({shop.db, clock, shop.settings, desk, shop.printer, shop.random, workstation}, &desk),
      person(desk, clock, &shop.db) {
    // The lambda keeps `this`, so a Counter has to stay where it was built.
    till.supervisorPrompt = [this](pos::Permission permission) {
        return pos::askSupervisorPermission(till, permission);
    };
}

ScriptedOperator& Counter::authorise(pos::Permission permission, const QString& name, const QString& password,
                                     Step step) {
    person.sees("Permiso de supervisor", step).reads(pos::permissionText(permission), step);
    return person.enters(name, step).enters(password, step);
}

ScriptedOperator& Counter::startQuickSale(Step step) {
    return askWhoBuys(person, step).press(F7, step).sees(console, step);
}

ScriptedOperator& Counter::ringsUpForPayment(std::initializer_list<QString> codes, Step step) {
    startQuickSale(step);
    for (const QString& code : codes)
        person.scans(code, step);
    return person.press(F10, step).sees(payment, step);
}

ScriptedOperator& Counter::startSaleTo(int customer, Step step) {
    return askWhoBuys(person, step).enters(QString::number(customer), step).press(F10, step).sees(console, step);
}
