/*
 * Furnishes the test shop inside one transaction, once the settings are filled in; the members of
 * a derived fixture are built on the result.
 */
#include "tests/support/shop/shop_test.hpp"

#include "pos/till/options.hpp"
#include "tests/support/fiscal/certificate.hpp"

ShopTest::ShopTest() {
    pos::presetSettings(settings);
    pos::completeSettings(settings);

    db::Transaction transaction(db);
    seed::addEssentials(shop);
    giveCertificate(context);
    shop.workstation();
    shop.dollar().official(40).buying(39).selling(41);
    shop.rate(indexedUnit).worth(6).index(6);

    shop.user(staff::supervisor, "SUPER")
        .password(staff::password)
        .worksAs(TillMode::Supervisor)
        .worksAs(TillMode::Cashier)
        .worksAs(TillMode::Vendor)
        .worksAs(TillMode::PriceQuery)
        .grantsEverything();
    shop.user(staff::cashier, "CAJERA").password(staff::password).worksAs(TillMode::Cashier);
    shop.user(staff::vendor, "VENDEDOR").password(staff::password).worksAs(TillMode::Vendor);
    // Committed before a derived fixture's till can ask for permission, as ScriptedSupervisor
    // throws while a transaction is open.
    transaction.commit();
}
