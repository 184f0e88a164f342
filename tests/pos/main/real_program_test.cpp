#include "schema/sales.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/shop/till_test.hpp"

#include <QFile>
#include <QProcess>

namespace {

constexpr int patience = 60'000;

/// A display of its own, with no window manager.
class Display {
public:
    Display() {
        server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        while (!server_.canReadLine() && server_.waitForReadyRead(patience)) {
        }
        name_ = ':' + QString::fromLatin1(server_.readLine()).trimmed();
    }
    ~Display() {
        server_.terminate();
        server_.waitForFinished();
    }

    /// The arguments of `env` that run a command on this display.
    QStringList running(const QStringList& command) const {
        return QStringList{"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb", "timeout", "60"} + command;
    }
    bool xdotool(const QString& command) const {
        return judge("env", running(("xdotool " + command).split(' '))).accepted;
    }

private:
    QProcess server_;
    QString name_;
};

using RealProgram = ShopTest;

TEST_F(RealProgram, GoesFromItsStartToTheSupervisorMenuAndOutAgainOnKeysThatDoNotWaitForIt) {
    shop.menu(supervisorMenu, "Principal").option("Otra", "").option("Elegida", "ninguno").openTo(staff::supervisor);
    QFile file(scratch.path("caja.ini"));
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(("workstation=CAJA1\ndatasource=" + scratch.source().name + '\n').toUtf8());
    file.close();

    const Display display;
    QProcess till;
    till.start("env", display.running({TILLOR_PROGRAM, file.fileName()}));
    ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name Tillor"));
    // The first Esc dismisses the start-up warning: this shop has no collection product.
    ASSERT_TRUE(display.xdotool("key Escape s u p e r Return c l a v e F4 7 5 period 5 KP_Enter Down Return Escape "
                                "Escape Escape"));

    ASSERT_TRUE(till.waitForFinished(patience));
    EXPECT_EQ(till.exitCode(), 0) << till.readAllStandardError().toStdString();
    EXPECT_EQ(db.from(KSESION).value(KSESION.ksesmntini), 75.5_dec);
    EXPECT_THAT(auditTrail(db), testing::ElementsAre("Elegida"));
    EXPECT_EQ(db.find(LOGIN, "CAJA1").value()[LOGIN.WkstUsua], 0);
}

} // namespace
