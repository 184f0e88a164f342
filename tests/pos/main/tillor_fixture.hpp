#pragma once

#include "pos/main/tillor.hpp"

#include "ground/db/ddl.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/till/wording.hpp"
#include "schema/all_tables.hpp"
#include "schema/company.hpp"
#include "schema/money.hpp"
#include "schema/numbering.hpp"
#include "schema/sales.hpp"
#include "tests/pos/main/losing_proxy.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/print_queue.hpp"
#include "tests/support/recorders.hpp"
#include "tests/support/stopped_backend.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <future>
#include <memory>
#include <sys/mount.h>
#include <thread>

/// The till as a shop starts it, on a settings file and a database of its own, with a cashier at it: the fixture of
/// the tests of its start, of what it tells when the server fails it, and of what it writes down and tells after a
/// stop.
namespace tillor_tests {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

inline const char* const login = "Abrir sesión de Caja";

class Tillor : public ShopTest {
protected:
    Tillor() {
        settings.setLocals("statefolder", state.path());
        shop.setting("ProdCobr", "900");
        shop.salesPreferences().set(PREFVE.PrefProdDi, 901);
        shop.menu(supervisorMenu, "Principal").option("Prueba", "").openTo(staff::supervisor);
    }

    /// The disk fills as the program is to store its first payment.
    void fillsTheDiskAtTheFirstPayment() {
        program.body = [body = program.body](Context& context) {
            context.db.observe([](std::string_view sql) {
                const QString statement = statementOf(sql);
                if (statement.startsWith("insert into") && statement.contains("kpago"))
                    throw db::DiskFull("13", "database or disk is full");
            });
            return body(context);
        };
    }

    ScriptedOperator& starts(Counter& at) {
        return at.person.starts([this, &at] { ranToItsEnd = pos::runTill(at.till); });
    }

    static ScriptedOperator& identifies(Counter& at, const QString& name, const QString& password = staff::password) {
        if (at.person.sees(login).focus() != "Nombre de Usuario")
            at.person.press(Up);
        return at.person.enters(name).types(password);
    }

    int boundAt(const QString& workstation) { return db.findOrBlank(LOGIN, workstation)[LOGIN.WkstUsua]; }

    /// The program as a shop starts it, on a settings file of these lines.
    ScriptedOperator& startsOn(const QByteArray& settings) {
        if (!settingsFile.open() || !settingsFile.resize(0) || settingsFile.write(settings) != settings.size() ||
            !settingsFile.flush())
            throw std::runtime_error("the settings cannot be written");
        settingsFile.close();
        ranToItsEnd = true;
        return user.starts([this] { ranToItsEnd = program::runAt(counter.desk, program, settingsFile.fileName()); });
    }

    /// The program on the test's server at CAJA1, its own files kept in `state`, printing into `paper`, with `more`
    /// lines of settings of the test's own, which go over those.
    ScriptedOperator& startsOnTheServer(const QString& more = {}) {
        return startsOn((scratch.settingsLines() + "workstation=CAJA1\nProdCobr=900\nstatefolder=" + state.path() +
                         "\npdffolder=" + paper.path() + '\n' + more)
                            .toUtf8());
    }

    /// Starts on the server, is told each of `told` in a box of its own, in that order, and leaves at the login.
    void isToldAtTheStartAndLeaves(const QStringList& told, const QString& more = {}) {
        ScriptedOperator& starting = startsOnTheServer(more);
        for (const QString& each : told)
            starting.acknowledges(each);
        starting.sees(login);
        user.press(Esc).isDone();
    }

    /// The same, printing on the system's usual printer, which the test's print queue is.
    ScriptedOperator& startsOnTheSystemsPrinter() { return startsOnTheServer("pdffolder=\n"); }

    /// The same, and a cashier who has opened her session there.
    ScriptedOperator& opensASessionOnTheServer(const QString& more = {}) {
        startsOnTheServer(more);
        return opensHerSession();
    }

    ScriptedOperator& opensHerSession() {
        return identifies(counter, "CAJERA").press(F5).sees("Creación de sesión de caja").types("200").press(Esc);
    }

    /// The yerba of 100 that she sells, and her session opened on the system's usual printer.
    ScriptedOperator& opensHerSessionOnTheSystemsPrinter() {
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
        startsOnTheSystemsPrinter();
        return opensHerSession();
    }

    /// The yerba of 100 that she sells, on the system's usual printer, of which she is told `atTheLogin` as she logs
    /// in, as of a queue that is stopped or a server that does not answer: she opens her session, sells one, and a box
    /// stands over the sale's thanks.
    void sellsToldAtTheLogin(const QString& atTheLogin) {
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
        startsOnTheSystemsPrinter();
        identifies(counter, "CAJERA")
            .press(F5)
            .sees(atTheLogin)
            .press(Enter)
            .sees("Creación de sesión de caja")
            .types("200")
            .press(Esc);
        counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
        waitsForABox();
    }

    /// The same, and then the print server hangs.
    void opensHerSessionBehindAHangingServer(const PrivatePrintQueue& queue) {
        opensHerSessionOnTheSystemsPrinter();
        queue.hangs();
    }

    /// Ends the till's backend, from a connection of the caller's own. The server serves the other tests' databases
    /// too, whose tills introduce themselves alike.
    static void terminateTheTill(db::Database& from) {
        from.execSQL("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                     "application_name = 'Tillor en CAJA1'");
    }

    /// The cashier sells a yerba of 100 behind a print server that hangs, and is told over the sale's thanks that its
    /// voucher, of that number, has not come out yet.
    void sellsBehindAHangingServer(int voucher) {
        counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
        waitsForABox();
        user.sees(QString("El comprobante e-Ticket Serie AA Nro. %1 todavía no salió: la impresora no responde")
                      .arg(voucher))
            .reads("Saldrá en cuanto responda")
            .acknowledges("todavía no salió")
            .sees("Espera por nuevo cliente")
            .waits(std::chrono::seconds(2));
    }

    /// Until a box that the printer's thread asks for stands in front, as a cashier waits for it, however long the
    /// machine takes to print: a minute at most, which only a printer that never tells reaches.
    void waitsForABox() {
        const QDeadlineTimer patience(std::chrono::minutes(1));
        while (!user.isAtBox() && !patience.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            user.looksAgain();
        }
    }

    /// The text of each voucher printed into the folder.
    static QStringList voucherTexts(const QString& folder) { return printedTexts(folder, "*Comprobante*.pdf"); }

    /// The text of each document printed into the folder whose file's name matches the pattern.
    static QStringList printedTexts(const QString& folder, const QString& pattern) {
        QStringList texts;
        for (const QString& name : QDir(folder).entryList({pattern})) {
            QProcess text;
            text.start("pdftotext", {QDir(folder).filePath(name), "-"});
            texts << (text.waitForFinished() ? QString::fromUtf8(text.readAllStandardOutput()).trimmed() : QString());
        }
        return texts;
    }

    /// From the wait for the next customer, out of the program.
    static void leaves(ScriptedOperator& at) {
        at.sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc).isDone();
    }

    /// From the thanks of a sale, once they have given way to the next customer, out of the program.
    static void leavesAfterTheThanks(ScriptedOperator& at) {
        leaves(at.sees("Espera por nuevo cliente").waits(std::chrono::seconds(2)).reads("Siguiente cliente"));
    }

    /// The settings that keep the till's files in a folder that takes no write from the first confirmation's commit
    /// on, as a disk that fills just then, until `stateFolderHasRoom`, and print its vouchers into `vouchers`.
    QString fillsTheStateFolderAtTheFirstConfirmation(const QString& vouchers) {
        const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
        if (!QDir(state.path()).mkpath("escrita") || !QFile::link(QDir(state.path()).filePath("escrita"), folder))
            throw std::runtime_error("the state folder cannot be made");
        program.body = [body = program.body, folder](Context& context) {
            auto full = std::make_shared<bool>(false);
            context.db.observe([folder, full](std::string_view sql) {
                // The confirmation's commit, which stores the signatures.
                if (statementOf(sql).contains("\"kvendigest\" = ?") && !std::exchange(*full, true) &&
                    QFile::remove(folder))
                    QFile::link("/dev/null/caja", folder);
            });
            return body(context);
        };
        return "statefolder=" + folder + "\npdffolder=" + vouchers + '\n';
    }

    /// A cashier sells 100 in a quick sale on the server, and the till's state folder fills as it confirms it, so that
    /// the printer's box stands in front; the sale's voucher goes into `vouchers`. The settings that the till has.
    QString sellsAsTheStateFolderFills(const QString& vouchers) {
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
        const QString settings = fillsTheStateFolderAtTheFirstConfirmation(vouchers);
        opensASessionOnTheServer(settings);
        counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
        waitsForABox();
        return settings;
    }

    /// The program as the shop has it, started again on those settings once the technician has let the workstation
    /// go, and the cashier logs in.
    ScriptedOperator& logsInAgainOn(const QString& settings) {
        program.body = pos::tillor().body;
        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheServer(settings);
        return identifies(counter, "CAJERA").press(F5);
    }

    /// The state folder takes writes again.
    void stateFolderHasRoom() {
        const QString folder = QDir(state.path()).filePath("carpeta");
        if (!QFile::remove(folder) || !QFile::link(QDir(state.path()).filePath("escrita"), folder))
            throw std::runtime_error("the state folder cannot be given room");
    }

    /// A statement as the database is sent it, in small letters.
    static QString statementOf(std::string_view sql) {
        return QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
    }

    /// The rest of a login that tells of TICKAA 1 as confirmed and paid: it goes on to the next customer, and has
    /// printed the sale's voucher once, as the original.
    static void toldKeptAndPrintedOnce(ScriptedOperator& told, const QString& folder) {
        leaves(told.reads("La venta TICKAA 1 quedó confirmada y cobrada: no la cobre otra vez. Se imprime su "
                          "comprobante.")
                   .press(Enter));
        const QStringList printed = voucherTexts(folder);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_FALSE(printed[0].startsWith("COPIA")) << "the first never came out: this one is the original";
    }

    bool ranToItsEnd = false;
    program::Definition program = pos::tillor(); ///< what startsOn() runs
    QTemporaryDir state;                         ///< the till's own files
    /// Where the program prints: on a machine with no print server, as the tests' is, the system's printer answers
    /// nothing, which every login tells.
    QTemporaryDir paper;
    Counter counter{context, clock, "CAJA1"};
    ScriptedOperator& user = counter.person;
    QTemporaryFile settingsFile;
};

} // namespace tillor_tests
