/*
 * Checks what passes between the till and its scanner, ticket printer and print spooler. Pseudo
 * terminals stand in for the serial ports and small shell scripts for the spooler's programs, so
 * the tests see the exact bytes. The settings are put in place first, attach then builds the
 * devices from them, and failures are read from the messages on the operator's strip. ScannerOn
 * and ScannerOff are scope guards that decide when scanned codes are typed.
 */
#include "pos/devices/attached_devices.hpp"

#include "ground/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/fake_programs.hpp"
#include "tests/support/pseudo_terminal.hpp"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <termios.h>

using namespace pos;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* serialFailure = "Error de comunicación con el puerto serial";

struct SerialDevices : DatabaseTest {
    SerialDevices() {
        settings.setLocals("scanner", "com1");
        settings.setLocals("COM1", scanner.port());
        settings.setLocals("impresora", "COM2");
        settings.setLocals("COM2", ticketPrinter.port());
    }

    AttachedDevices attach() {
        return {context, [this](const QString& keys) { typed += keys; }};
    }

    // Waits for enough characters and then compares everything typed since the test began, so
    // callers pass the full history and a stray extra key fails the check.
    bool comesToType(const QString& keys) {
        return QTest::qWaitFor([&] { return typed.size() >= keys.size(); }) && typed == keys;
    }

    // QCoreApplication keeps a reference to this count, so it must be declared before the
    // application and outlive it.
    int argumentCount = 0;
    QCoreApplication application{argumentCount, nullptr};
    PseudoTerminal scanner;
    PseudoTerminal ticketPrinter;
    QString typed;
};

} // namespace

TEST(LineSettings, AreReadOrRefused) {
    // Parity is read in either case, and blanks after the commas are allowed.
    EXPECT_EQ(parseLineSettings("4800,e,7,1"),
              (LineSettings{4800, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::OneStop}));
    EXPECT_EQ(parseLineSettings("19200, O, 8, 2"),
              (LineSettings{19200, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::TwoStop}));
    // Each breaks one rule: missing fields, an unknown parity, nine data bits, a speed of zero, a
    // fifth field.
    for (const char* malformed : {"9600", "9600,x,8,1", "9600,n,9,1", "0,n,8,1", "9600,n,8,1,p"})
        EXPECT_EQ(parseLineSettings(malformed), std::nullopt) << malformed;
}

TEST_F(SerialDevices, TheScannerTypesEachCodeWithOneEnter) {
    AttachedDevices devices = attach();
    const ScannerOn listening(devices);
    const termios line = scanner.line();
    // The fixture gives no line settings for the scanner, so this is the default speed.
    EXPECT_EQ(cfgetispeed(&line), B4800);

    scanner.send("773\r");
    EXPECT_TRUE(comesToType("773\r"));
    // The line feed that starts this batch belongs to the carriage return already received, so it
    // adds no second Enter. A line feed alone ends a code, and a pair of both ends it once.
    scanner.send("\n100\n200\r\n");
    EXPECT_TRUE(comesToType("773\r100\r200\r"));
    // Any other control that a label carries would be a key of the screen's.
    scanner.send("55\t5\x1b\b\x7f\r");
    EXPECT_TRUE(comesToType("773\r100\r200\r555\r"));
    EXPECT_THAT(person.strip, IsEmpty());
}

TEST_F(SerialDevices, TheScannerIsDeafOnlyWhileNoScreenHoldsIt) {
    AttachedDevices devices = attach();
    const ScannerOn console(devices);
    {
        // The innermost guard decides, and leaving it brings back the state of the one around it.
        const ScannerOff quantityDialog(devices);
        {
            const ScannerOn permissionDialog(devices);
            scanner.send("1");
            EXPECT_TRUE(comesToType("1"));
        }
        // Sent while the scanner is off, this code is lost; it must not be kept and typed later.
        scanner.send("2");
    }
    { const ScannerOn permissionDialog(devices); }
    // The dialog that just closed must not silence the scanner, since the console still holds it.
    // The 1 and the 3 arrive, the 2 does not.
    scanner.send("3");
    EXPECT_TRUE(comesToType("13")) << typed.toStdString();
}

TEST_F(SerialDevices, AnUnpluggedScannerIsReportedOnce) {
    AttachedDevices devices = attach();
    {
        const ScannerOn listening(devices);
        scanner.unplug();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !person.strip.isEmpty(); }));
    }
    // Turning the scanner on again while it is still unplugged must not repeat the message.
    const ScannerOn nextSale(devices);
    EXPECT_THAT(person.strip, ElementsAre(serialFailure));
}

TEST_F(SerialDevices, ThePrinterGetsEveryByteBlankLinesIncluded) {
    AttachedDevices devices = attach();
    // The long run of line feeds must arrive uncollapsed, and the byte F1 goes out as given.
    devices.sendToTicketPrinter(PrintJob().text("A\xf1o").command("\r\n" + QByteArray(1200, '\n') + "\x1bi"));

    EXPECT_EQ(ticketPrinter.received(), "A\xf1o\r\n" + QByteArray(1200, '\n') + "\x1bi");
    EXPECT_THAT(person.strip, IsEmpty());
}

TEST_F(SerialDevices, OnASevenBitLineNoTextByteArrivesAsAControl) {
    settings.setLocals("printerset", "9600,e,7,1");
    AttachedDevices devices = attach();
    // A 7-bit printer reads 9B 70 30 as ESC p 0, which opens the drawer, 8C as FF and 8A as LF.
    devices.sendToTicketPrinter(PrintJob().text("ANA\x9bp0dd\x8c\x8a\xff\xe1").command("\x1bp0\r\n"));

    // FF would lose its top bit and become DEL, so it is blanked like the others. E1 would become
    // a plain "a", which is harmless, and stays.
    EXPECT_EQ(ticketPrinter.received(), "ANA p0dd   \xe1\x1bp0\r\n") << "only the commands keep their controls";
    EXPECT_THAT(person.strip, IsEmpty());
}

TEST_F(SerialDevices, EveryLostTicketIsReported) {
    settings.setLocals("COM2", "/dev/no-such-port");
    AttachedDevices devices = attach();
    devices.sendToTicketPrinter(PrintJob().text("uno"));
    devices.sendToTicketPrinter(PrintJob().text("dos"));
    // Unlike the scanner's single message, there is one for each ticket, because each is a
    // separate loss.
    EXPECT_THAT(person.strip, ElementsAre(serialFailure, serialFailure));
}

TEST_F(SerialDevices, ABadSettingIsNamedAndLeavesItsDeviceOut) {
    settings.setLocals("scanner", "COMX");
    settings.setLocals("printerset", "rápido");
    AttachedDevices devices = attach();
    const ScannerOn listening(devices);
    devices.sendToTicketPrinter(PrintJob().text("uno"));

    // Each message names the setting to correct, and the printer is left out altogether rather
    // than used with guessed line settings.
    EXPECT_THAT(person.strip, ElementsAre(HasText("scanner"), HasText("printerset")));
    EXPECT_EQ(ticketPrinter.received(), "");
}

TEST_F(SerialDevices, RawTextGoesToTheSpoolerAndAFailureIsReported) {
    const FakePrograms programs;
    programs.install("lpstat", "echo Oficina; echo Caja");
    // The script appends its arguments and then its input to a file beside itself, which shows
    // where each job went and what it held.
    programs.install("lp", R"({ echo "$@"; cat; } >>"$0.jobs")");

    AttachedDevices devices = attach();
    devices.printUnformatted(PrintJob().text("uno").command("\n"), "CAJA");
    devices.printUnformatted(PrintJob().text("dos").command("\n"), "otra");
    // CAJA matches the queue Caja whatever the case. No queue is called otra, so that job names
    // none and goes to the default one.
    EXPECT_EQ(os::readWholeFile(programs.path("lp.jobs")), "-d Caja -o raw\nuno\n-o raw\ndos\n");
    EXPECT_THAT(person.strip, IsEmpty());

    programs.install("lp", "exit 1");
    devices.printUnformatted(PrintJob().text("tres").command("\n"));
    EXPECT_EQ(person.strip.size(), 1);
}

// Into a folder that it makes, whatever the umask, as the documents' printer does: nobody else may write in it.
TEST_F(SerialDevices, RawTextGoesToTheFolderWhenDocumentsDo) {
    const QTemporaryDir folder;
    settings.setLocals("pdffolder", folder.filePath("impresos"));
    AttachedDevices devices = attach();
    // With no mask a folder made with default rights would be open to others, so the check passes
    // only if the rights are set explicitly. The old mask is restored at once because it applies
    // to the whole process.
    const mode_t before = umask(0);
    devices.printUnformatted(PrintJob().text("uno").command("\n"));
    umask(before);
    EXPECT_TRUE(os::onlyThisUserMayWrite(folder.filePath("impresos")));
    devices.printUnformatted(PrintJob().text("dos").command("\n"));

    // Each job is a file of four bytes, three letters and a line feed. Two files show that the
    // second job neither replaced nor extended the first.
    EXPECT_THAT(
        os::listFiles(folder.filePath("impresos/*.txt")),
        ElementsAre(testing::Field(&os::DirectoryEntry::size, 4), testing::Field(&os::DirectoryEntry::size, 4)));
}
