/*
 * Opens each module of the till on the demo shop and collects the texts that the screen had to
 * cut, once for each display size. The constructor builds the shop and signs the manager in
 * directly, without going through the login screen. The test then backs out of each module with
 * Esc, looking at whatever appears on the way.
 */
#include "pos/main/tillor.hpp"
#include "pos/session/login.hpp"
#include "pos/session/screens/session_screens.hpp"
#include "shop/company/identity.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/display_sizes.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/counter.hpp"

#include <QTemporaryDir>

namespace {

/// Every screen that the till starts by name, as it first shows on the demo shop to its manager, at the sizes a
/// display may have.
class Screens : public DatabaseTest, public testing::WithParamInterface<QSize> {
protected:
    Screens() {
        demo::create(seed::Shop(context), folder.path());
        pos::Till& till = counter.till;
        till.branch = company::currentBranch(till);
        till.cached = pos::loadCachedTables(till).value();
        EXPECT_TRUE(pos::signIn(till, "ADMIN", "DEMO", TillMode::Supervisor));
        pos::showIdentity(till);
    }
    // A module may still be waiting for keys if a test stops early, so it is ended before the
    // counter that it uses is destroyed.
    ~Screens() override { manager.walksAway(); }

    QTemporaryDir folder;
    Counter counter{context, clock, "CAJA1"};
    ScriptedOperator& manager = counter.person;
};

TEST_P(Screens, ShowEveryTextWhole) {
    const QSize size = GetParam();
    QStringList faulty;
    const pos::Modules modules = pos::allModules();
    for (const QString& module : modules.names()) {
        manager.starts([&] { (*modules.find(module))(counter.till); });
        // Esc may uncover another screen or a question, and each is examined in turn. The limit of
        // eight keeps a module that Esc does not close from looping forever.
        for (int back = 0; back < 8 && manager.running(); ++back) {
            manager.seesWhateverIsThere().display(size);
            for (const QString& text : manager.sight().cut)
                faulty << module + ": \"" + text + '"';
            manager.press(Esc);
        }
        manager.walksAway();
    }
    // The same screen can come up more than once on the way out, and would be listed each time.
    faulty.removeDuplicates();
    EXPECT_THAT(faulty, testing::IsEmpty()) << faulty.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Displays, Screens, displaySizes(), displayName);

} // namespace
