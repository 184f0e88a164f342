/*
 * Runs the built program in a process of its own: on command-line options, judged by exit code and
 * output, and on a display with keys typed by xdotool, judged by what it leaves in the database.
 */
#include "ground/system/files.hpp"
#include "schema/sales.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/harness/display/display.hpp"

#include <QProcess>

namespace {

using RealProgram = ShopTest;
using testing::HasSubstr;

TEST(TillorOptions, AnswerWithoutStartingTheTillAndRefuseWhatIsUnknown) {
    const Ended help = runToEnd(TILLOR_PROGRAM, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("Uso: Tillor"));
    EXPECT_THAT(help.out, HasSubstr("--version"));

    const Ended version = runToEnd(TILLOR_PROGRAM, {"--version"});
    EXPECT_EQ(version.code, 0);
    // The pattern must match the whole output, so a warning or second line printed beside the
    // version fails here.
    EXPECT_THAT(version.out, testing::MatchesRegex("Tillor [0-9]+\\.[0-9]+\\.[0-9]+\n"));

    const Ended unknown = runToEnd(TILLOR_PROGRAM, {"--ayuda"});
    EXPECT_NE(unknown.code, 0);
    EXPECT_THAT(unknown.errors, HasSubstr("opción desconocida: --ayuda"));
    EXPECT_THAT(unknown.errors, HasSubstr("Uso: Tillor"));
}

TEST_F(RealProgram, GoesFromItsStartToTheSupervisorMenuAndOutAgainOnKeysThatDoNotWaitForIt) {
    // Two options, so that the Down before Return matters: without it the audit trail would not
    // name "Elegida".
    shop.menu(supervisorMenu, "Principal").option("Otra", "").option("Elegida", "ninguno").openTo(staff::supervisor);
    const QString settingsFile = scratch.path("caja.ini");
    // Into a folder, which the login asks at once: keys typed while it asks a print server are dropped.
    ASSERT_TRUE(os::writePrivateFile(
        settingsFile,
        ("workstation=CAJA1\npdffolder=" + scratch.path("impresos") + '\n' + scratch.settingsLines()).toUtf8()));

    const Display display;
    // Declared after the display, so destroyed before it: QProcess kills a till still running when
    // an assertion ends the test early.
    QProcess till;
    display.start(till, {TILLOR_PROGRAM, settingsFile});
    // With --sync, xdotool waits until the window is visible; keys sent sooner would have no till
    // to reach.
    ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name Tillor"));
    // The first Esc dismisses the start-up warning: this shop has no collection product.
    ASSERT_TRUE(display.xdotool("key Escape s u p e r Return c l a v e F4 7 5 period 5 KP_Enter Down Return Escape "
                                "Escape Escape"));

    ASSERT_TRUE(till.waitForFinished(Display::patienceMs));
    EXPECT_EQ(till.exitCode(), 0) << till.readAllStandardError().toStdString();
    // The keys 7 5 period 5 typed after F4, stored as the session's opening amount.
    EXPECT_EQ(db.from(KSESION).value(KSESION.ksesmntini), 75.5_dec);
    EXPECT_THAT(auditTrail(db), testing::ElementsAre("Elegida"));
    EXPECT_EQ(db.find(LOGIN, "CAJA1").value()[LOGIN.WkstUsua], 0);
}

} // namespace
