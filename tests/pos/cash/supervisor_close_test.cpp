/*
 * Runs the supervisor's close, the watch on tills and the list of a day's sessions as a scripted
 * operator would, and checks the printed text, the bytes sent to the ticket printer and the ends
 * stored for sessions. The tests start from one drawer with known contents, so most totals can be
 * followed by hand. The setting cajaSupervisor decides between two kinds of close: by default a
 * period is asked for and closed sessions are summed, while with "C" a day is asked for and its
 * sessions are settled and ended. A central close is also remembered in a file, so that the next
 * login can tell how it ended.
 */
#include "ground/report/output/workstation_printer.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/reports/remembered_close.hpp"
#include "pos/cash/screens/day_close.hpp"
#include "pos/cash/screens/supervision.hpp"
#include "pos/devices/attached_devices.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"
#include "tests/pos/cash/shift_test.hpp"
#include "tests/support/print_queue.hpp"
#include "tests/support/pseudo_terminal.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The two kinds of close ask with different titles, and these tell the tests which question is on
// the screen.
const char* const periodQuestion = "Cierre de supervisor";
const char* const dateQuestion = "Fecha del cierre de supervisor";

/// The cashier has sold all day, and handed $ 500 and U$S 5 to the supervisor, whose own float is $ 3000.
struct Supervision : ShiftTest {
    // After the withdrawals the cashier's drawer keeps 952 - 500 = 452 pesos and 20 - 5 = 15
    // dollars. Together with the float of 3000 these are the figures that the reports below are
    // built from.
    Supervision() {
        sellAllDay();
        withdraw(nationalCurrency, 500);
        withdraw(dollarCurrency, 5);
        logInAs(staff::supervisor, TillMode::Supervisor);
        storeOpeningFloat(till, till.session, 3000);
    }

    // The module is still running when this returns, because callers go on scripting its screens.
    // The lambda therefore holds the module by value; a reference to the parameter would dangle.
    ScriptedOperator& runs(void (*module)(Till&)) {
        return cashier.starts([this, module] { module(till); });
    }

    // Takes the defaults of whichever question the policy brings up. The policy is read here, so a
    // test must set cajaSupervisor before the call. The period form has five fields (date, then
    // hour and minute of the start and of the end), hence five Enters, and its defaults span the
    // whole of today.
    ScriptedOperator& closesToday(void (*module)(Till&)) {
        if (till.options.cashPolicy() == CashPolicy::Central)
            return runs(module).sees(dateQuestion).press(Enter);
        return runs(module).sees(periodQuestion).press({Enter, Enter, Enter, Enter, Enter});
    }
};

// Cash is the supervisor's float, less the floats of the closed sessions, plus what was withdrawn
// from them and what is left in them: 3000 - (1000 + 200) + 500 + (452 + 200) = 2952. The total in
// pesos adds the other papers: 366 + 1220 + 2952 + 100 + 22 = 4660. In dollars it is 12.20 + 20 =
// 32.20.
TEST_F(Supervision, SumsTheClosesOfThePeriodIntoTheSupervisorsCash) {
    definePaper("EFECX", "Otro efectivo");
    // EFECX has a name in the table and BONO has none, so the report shows the second as NO
    // DEFINIDO. Neither is added to the cash.
    sale(1).paid("EFECX", 100).paid("BONO", 22).confirmed();
    const QString old = shop.session(staff::vendor, today.addDays(-3)).openingFloat(200).key();
    // Each float of 7777 belongs to a session that the report must leave out: one still open, one
    // of another branch, one of a supervisor and one that ended a second before the period starts.
    // Were one of them counted, the floats and the cash would be visibly wrong.
    shop.session(staff::vendor).openingFloat(7777);
    shop.session(9).branch(2).openingFloat(7777).closed();
    shop.session(staff::supervisor, today, 1).openingFloat(7777).closed();
    endSession(till, shop.session(8, today.addDays(-1)).openingFloat(7777).key(), {today.addDays(-1), {23, 59, 59}});
    clock.set({today, {23, 59, 30}});
    // Declaring a single peso must not alter the report, which goes by the computed cash. The
    // older session opened on the 13th but is closed today, and its closing time is what brings it
    // into the period.
    storeClose(till, session, {{paper::cash, nationalCurrency, 1}});
    storeClose(till, old, {});

    closesToday(printSupervisorCloseAsPages).isDone();
    EXPECT_THAT(printed(),
                HasText("Sesión 202603160010 / Puesto CAJA1 / Emitido 16/03/26 23:59:30 / Sesiones a Cargo / "
                        "Desde 16/03/2026 00:00:00 / Hasta 16/03/2026 23:59:59 / "
                        "VENDEDOR 202603130030 / CAJERA 202603160020 / "
                        "Tarjeta $ 366,00 / Tarjeta U$S 12,20 / Cheque $ 1220,00 / Efectivo $ 2952,00 / "
                        "Fondo Inicial 3000,00 / Fondo de Cajas (-) 1200,00 / Retiro de Cajas 500,00 / "
                        "Monto en Cajas 652,00 / Efectivo U$S 20,00 / Retiro de Cajas 5,00 / Monto en Cajas 15,00 / "
                        "Otro efectivo $ 100,00 / NO DEFINIDO $ 22,00 / Total Pesos 4660,00 / Total Dólares 32,20"));
    // A close by period only reports: the supervisor's own session stays open.
    EXPECT_TRUE(endOf(till.session).isNull());
}

// The cashier's session is still open, so nothing of its sales or withdrawals may show, not even
// the 500 pesos already handed over. Both layouts keep the cash lines of pesos and dollars at zero
// but leave out cards and cheques, which have no amounts.
TEST_F(Supervision, WithNoSessionClosedBothLayoutsShowTheCashAsTheSupervisorsFloatAlone) {
    shop.setting("impresora", "PRN");
    closesToday(printSupervisorCloseAsPages).isDone();
    closesToday(printSupervisorCloseAsText).isDone();

    EXPECT_THAT(printed(), HasText("Hasta 16/03/2026 23:59:59 / Ninguna / Efectivo $ 3000,00 / Fondo Inicial 3000,00 / "
                                   "Fondo de Cajas (-) 0,00 / Retiro de Cajas 0,00 / Monto en Cajas 0,00 / "
                                   "Efectivo U$S 0,00 / Retiro de Cajas 0,00 / Monto en Cajas 0,00 / "
                                   "Total Pesos 3000,00 / Total Dólares 0,00"));
    ASSERT_EQ(devices.rawJobs.size(), 1);
    EXPECT_TRUE(devices.rawJobs.front().endsWith("Hasta   : 16/03/2026 23:59:59\r\n\r\nNinguna\r\n"
                                                 "Efectivo           $     3000,00\r\n"
                                                 "  Fondo inicial          3000,00\r\n"
                                                 "  Fondo de cajas (-)        0,00\r\n"
                                                 "  Retiro de cajas           0,00\r\n"
                                                 "  Monto en cajas            0,00\r\n"
                                                 "Efectivo         U$S        0,00\r\n"
                                                 "  Retiro de cajas           0,00\r\n"
                                                 "  Monto en cajas            0,00\r\n\r\n"
                                                 "TOTAL              $     3000,00\r\n"
                                                 "TOTAL            U$S        0,00\r\n"))
        << devices.rawJobs.front().toStdString();
}

// The close first makes the operator deal with pending sales, and only then ends sessions. The
// first run is cancelled halfway and must leave nothing printed or ended; the second collects the
// pending sale and goes through.
TEST_F(Supervision, ACentralCashSettlesTakesAndEndsEverySession) {
    shop.setting("cajaSupervisor", "C");
    shop.setting("infoExtra", "S");
    // This session is over before the close. It is listed with the others, but its end must keep
    // the earlier time.
    const QString ended = shop.session(staff::vendor).closed().key();
    const QDateTime itsEnd = endOf(ended);
    // Opened two days earlier, so it is missing from the list of sessions of the day.
    shop.session(8, today.addDays(-2));
    sale(1).pending();
    storeCollectionOrder(till, 1234567, 42, "99.50");
    // Only the order still pending is expected under the control information; this confirmed one
    // is left out.
    setStatus(storeCollectionOrder(till, 2, 42, 10), SaleStatus::Confirmed);

    closesToday(printSupervisorCloseAsPages).acknowledges("Existen ventas pendientes");
    cashier.sees("Levanta tickets pendientes")
        .press(Esc)
        .sees("Levanta tickets pendientes")
        .press(Esc)
        .answers("¿Cancela el programa?", Answer::Yes)
        .isDone();
    EXPECT_THAT(printer.documents, IsEmpty());
    EXPECT_TRUE(endOf(session).isNull());
    EXPECT_TRUE(endOf(till.session).isNull());

    // Collecting the pending unit raises the cash from 2952 to 3074 and the total in pesos from
    // 4538 to 4660. In the item lines the currency is a number, 1 for pesos and 2 for dollars,
    // while the subtotals use the signs.
    closesToday(printSupervisorCloseAsPages).acknowledges("Existen ventas pendientes");
    cashier.sees("Levanta tickets pendientes").press(Enter).sees("Pago en caja").enters("122").isDone();
    EXPECT_THAT(printed(), HasText("Hasta 31/12/9999 23:59:59 / CAJERA 202603160020 / VENDEDOR 202603160030 / "
                                   "Papel de Pago Tarjeta / Número Emisor Mon Importe / 4455 7 1 366,00 / "
                                   "9001 7 2 12,20 / Mon SubTotal / $ 366,00 / U$S 12,20"));
    EXPECT_THAT(printed(), HasText("Papel de Pago Efectivo / Mon SubTotal / $ 3074,00 / U$S 20,00 / "
                                   "Total Pesos 4660,00 / Total Dólares 32,20 / Información de Control"));
    EXPECT_TRUE(printed().endsWith("Número Cliente Mon Importe / 1234567 42 1 99,50"));
    EXPECT_EQ(endOf(session), clock.now());
    EXPECT_EQ(endOf(till.session), clock.now());
    EXPECT_EQ(endOf(ended), itsEnd);
}

// A supervisor's close that ended the day's sessions, and a till killed before its report came out: the next login
// tells that the close was made, and prints its report, counted again, by the one rule. Nothing is remembered after.
TEST_F(Supervision, ACentralClosesReportIsCarriedThroughAStop) {
    shop.setting("cajaSupervisor", "C");
    // Once the report was handed to the printer, paper may exist, so the later print is headed
    // COPIA. If it never got that far, the later print counts as the original.
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "never handed over");
        printer.documents.clear();
        {
            // The scope ends the stopped till before the next login. It shares the database and
            // settings and has the same name, CAJA1, so the close that it remembered is found from
            // the fixture's till.
            KilledBeforeItPrinted killed(handedOver);
            Counter stopping(Context{db, clock, settings, person, killed, random, "CAJA1"}, clock, "CAJA1");
            logIn(stopping.till, staff::supervisor, TillMode::Supervisor);
            stopping.person.starts([&] { printSupervisorCloseAsPages(stopping.till); })
                .sees(dateQuestion)
                .press(Enter)
                .isDone();
            ASSERT_THAT(killed.documents, IsEmpty());
        }
        // The sessions did end before the stop, and this is what makes the close count as made
        // although no paper came out.
        EXPECT_EQ(endOf(session), clock.now());
        EXPECT_EQ(endOf(till.session), clock.now());

        cashier.starts([this] { tellRememberedCloses(till); })
            .sees("El programa se cerró antes de imprimir el reporte de un cierre de supervisor.")
            .reads("El cierre de supervisor del 16/03/26 quedó hecho: no lo haga otra vez. " +
                   QString(handedOver ? "Se imprime una copia de su reporte, pues el original pudo haberse impreso."
                                      : "Se imprime su reporte."))
            .press(Enter)
            .isDone();
        ASSERT_EQ(printer.documents.size(), 1);
        EXPECT_EQ(printed().startsWith("COPIA"), handedOver);
        EXPECT_THAT(printed(), HasText("Reporte de Cierre de Supervisor"));
        EXPECT_THAT(printed(), HasText("Sesiones a Cargo / Desde / Hasta 31/12/9999 23:59:59 / CAJERA 202603160020 / "
                                       "Papel de Pago Tarjeta"));
        EXPECT_THAT(printed(), HasText("Total Pesos 4538,00"));
        EXPECT_THAT(recallCloses(closesFile(till)), IsEmpty());
        // Telling a close also forgets it: a second login shows no message and leaves nothing to
        // answer.
        cashier.starts([this] { tellRememberedCloses(till); }).isDone(); // once
    }
}

// A close that a stop kept from ending the supervisor's session is told as not made, and printed nothing of.
TEST_F(Supervision, ACentralCloseThatAStopLeftUnmadeIsToldSo) {
    shop.setting("cajaSupervisor", "C");
    // Writes the note of a close without running one, which is the state left by a stop between
    // remembering and ending. The supervisor's session is still open, so the message asks for the
    // close to be made again, and the note is dropped all the same.
    ASSERT_TRUE(rememberClose(
        closesFile(till),
        {.supervisor = SupervisorCloseAsked{
             .supervisor = staff::supervisor, .central = true, .period = wholeDay(today), .issued = clock.now()}}));

    cashier.starts([this] { tellRememberedCloses(till); })
        .sees("El programa se cerró mientras hacía un cierre de supervisor.")
        .reads("El cierre de supervisor del 16/03/26 no quedó terminado: hágalo de nuevo.")
        .press(Enter)
        .isDone();
    EXPECT_THAT(printer.documents, IsEmpty());
    EXPECT_THAT(recallCloses(closesFile(till)), IsEmpty());
    EXPECT_TRUE(endOf(till.session).isNull());
}

// Days are typed as ddmmyy. A day without a supervisor's session is refused. An earlier day that
// has one is printed with its usual total, 366 + 1220 + 2952 = 4538, but its sessions stay open
// because the day is no longer today.
TEST_F(Supervision, TheCentralCloseOfAnotherDayEndsNothing) {
    shop.setting("cajaSupervisor", "C");
    runs(printSupervisorCloseAsPages).sees(dateQuestion).press(Esc).isDone();
    runs(printSupervisorCloseAsPages)
        .sees(dateQuestion)
        .enters("100326")
        .acknowledges("No existe una sesión de supervisor")
        .isDone();
    EXPECT_THAT(printer.documents, IsEmpty());

    clock.advance(24h);
    runs(printSupervisorCloseAsPages).sees(dateQuestion).enters("160326").isDone();
    EXPECT_THAT(printed(), HasText("Total Pesos 4538,00"));
    EXPECT_TRUE(endOf(session).isNull());
    EXPECT_TRUE(endOf(till.session).isNull());
}

// Compares the whole stream, commands included. Ñ and ó leave as the single bytes A5 and A2, and
// the euro sign, which the code page lacks, becomes a question mark. Cash is 3000 - 1000 + 500 +
// 452 = 2952.
TEST_F(Supervision, TheTextReachesTheTicketPrinterInItsCodePage) {
    const PseudoTerminal ticketPrinter;
    settings.setLocals("impresora", "com2");
    settings.setLocals("COM2", ticketPrinter.port());
    // Real devices take the place of the fixture's, so that the bytes can be read at the far end
    // of the pseudo terminal.
    till.devices = std::make_unique<AttachedDevices>(till, [](const QString&) {});
    shop.setting("infoExtra", "S");
    shop.put(SUCU, {{SUCU.SucuCod, seed::mainBranch}, {SUCU.SucuNom, "PEÑAROL €"}});
    storeClose(till, session, {});

    closesToday(printSupervisorCloseAsText).isDone();
    // Ñ is written in octal because a hex escape would also swallow the A that follows it, a hex
    // digit too.
    EXPECT_EQ(ticketPrinter.received().toStdString(),
              "\x1B\x40\x1B\x63\x30\x02Reporte de cierre de supervisor\r\n\r\n"
              "Sucursal: PE\245AROL ?\r\nSupervisor : SUPER\r\nSesi\xA2n  : 202603160010\r\nPuesto  : CAJA1\r\n"
              "Emitido : 16/03/26\r\nHora    : 10:00:00\r\n\r\n"
              "Sesiones a cargo\r\nDesde   : 16/03/2026 00:00:00\r\nHasta   : 16/03/2026 23:59:59\r\n\r\n"
              "CAJERA     ( 202603160020)\r\n"
              "Tarjeta            $      366,00\r\n"
              "Tarjeta          U$S       12,20\r\n"
              "Cheque             $     1220,00\r\n"
              "Efectivo           $     2952,00\r\n"
              "  Fondo inicial          3000,00\r\n"
              "  Fondo de cajas (-)     1000,00\r\n"
              "  Retiro de cajas         500,00\r\n"
              "  Monto en cajas          452,00\r\n"
              "Efectivo         U$S       20,00\r\n"
              "  Retiro de cajas           5,00\r\n"
              "  Monto en cajas           15,00\r\n\r\n"
              "TOTAL              $     4538,00\r\n"
              "TOTAL            U$S       32,20\r\n\r\n\r\n"
              "Informaci\xA2n de control\r\n\r\nNo hay cobranzas pendientes\x1B\x64\x0A\x1B\x69");
}

// A branch or user name may hold bytes that a ticket printer would obey. Each control character
// becomes one space, and the remaining text is printed as plain letters.
TEST_F(Supervision, NamesFromTheDatabaseReachTheTicketPrinterWithoutControlBytes) {
    const PseudoTerminal ticketPrinter;
    settings.setLocals("impresora", "com2");
    settings.setLocals("COM2", ticketPrinter.port());
    till.devices = std::make_unique<AttachedDevices>(till, [](const QString&) {});
    const QString drawerKick = QString("CENTRO") + QChar(0x1b) + "p0" + QChar(0x19) + QChar(0xfa);
    const QString paperCut = QString("CAJ") + QChar(0x1d) + "V" + QChar(1) + "\r\nERA";
    shop.put(SUCU, {{SUCU.SucuCod, seed::mainBranch}, {SUCU.SucuNom, drawerKick}});
    db.from(USUARI).key(staff::cashier).update({{USUARI.UsuaNom, paperCut}});
    storeClose(till, session, {});

    closesToday(printSupervisorCloseAsText).isDone();
    const QByteArray received = ticketPrinter.received();
    EXPECT_TRUE(received.startsWith("\x1B\x40\x1B\x63\x30\x02Reporte")) << received.toStdString();
    EXPECT_TRUE(received.endsWith("\x1B\x64\x0A\x1B\x69")) << "the report's own commands go as they are";
    EXPECT_THAT(received.toStdString(), HasSubstr("Sucursal: CENTRO p0 \xA3\r\n"));
    // The four controls turn into four spaces, which makes the name eleven characters long: "CAJ V
    // ERA". The column takes ten, so the last A is lost.
    EXPECT_THAT(received.toStdString(), HasSubstr("CAJ V   ER ( 202603160020)\r\n"));
    // Two escapes open the report and two end it, so a fifth could only come from a name.
    EXPECT_EQ(received.count('\x1B'), 4) << "no escape but the report's own";
    EXPECT_FALSE(received.contains('\x1D'));
}

// A value wider than its column must push the rest of the line to the right instead of losing
// digits, as the issuer 123456 does in the cheques below.
TEST_F(Supervision, TheCentralTextListsItemsAndCutsNoDigits) {
    shop.setting("impresora", "PRN");
    shop.setting("cajaSupervisor", "C");
    shop.setting("infoExtra", "S");
    storeCollectionOrder(till, 1234567, 42, "99.50");

    closesToday(printSupervisorCloseAsText).isDone();
    ASSERT_EQ(devices.rawJobs.size(), 1);
    const QString text = devices.rawJobs.front();
    EXPECT_TRUE(text.startsWith("Reporte"));
    // A central close has no starting time, so that line stays blank, and its end is the last
    // moment of the year 9999.
    EXPECT_THAT(text, HasText("Desde   : \r\nHasta   : 31/12/9999 23:59:59\r\n"));
    // The pound sign stands for ú: its byte in the printer's code page is A3, which Latin-1 reads
    // as £.
    EXPECT_THAT(text, HasText("\r\n\r\nPapel de pago: Cheque\r\nN£mero        Emisor  Mon.      Importe\r\n"
                              "A-77           123456   $     1000,00\r\n"
                              "B-5              3   $      220,00\r\n\r\n"
                              "Mon.   Subtotal\r\n  $     1220,00\r\nU$S        0,00\r\n\r\n"
                              "Papel de pago: Efectivo\r\n\r\nMon.   Subtotal\r\n  $     2952,00\r\n"));
    EXPECT_TRUE(text.endsWith("Importe\r\n1234567       42     1         99,50\r\n"));
    // The text layout ends the sessions just as the pages do.
    EXPECT_FALSE(endOf(till.session).isNull());
}

// The date typed is that of the end. A start at 22:00 is later in the day than an end at 02:00, so
// the start falls on the day before, 31/12/2025.
TEST_F(Supervision, ThePeriodMayCrossMidnightUntilTwo) {
    std::optional<Period> period;
    const auto ask = [&]() -> ScriptedOperator& {
        return cashier.starts([&] { period = askClosePeriod(till); }).sees(periodQuestion);
    };
    // There is no hour 24, so the form refuses its data and returns to that field. With 22:00 in
    // place, an end at 02:01 is one minute past the limit; changing the last field to 0 gives
    // 02:00, which is accepted.
    ask().enters("010126").enters("24").press({Enter, Enter, Enter}).acknowledges("Alguno de los datos son inválidos");
    cashier.enters("22").enters("0").enters("2").enters("1").acknowledges("Revise el período ingresado");
    cashier.press({Enter, Enter, Enter}).enters("0").isDone();
    EXPECT_EQ(period, (Period{{{2025, 12, 31}, {22, 0}}, {{2026, 1, 1}, {2, 0}}}));

    // With the date deleted the form ends without a period, and the empty result replaces the one
    // from before.
    ask().press({Delete, Enter, Enter, Enter, Enter, Enter}).isDone();
    EXPECT_FALSE(period);
}

// Only tills of this branch that sell or supervise are listed: LEJOS is in branch 2 and VISOR
// serves a user who just looks up prices.
TEST_F(Supervision, WatchesTheCashOfACashiersTill) {
    shop.workstation("CAJA2").boundTo(staff::cashier);
    shop.workstation("CAJA3").boundTo(staff::vendor);
    shop.workstation("LEJOS").branch(2).boundTo(staff::cashier);
    shop.user(7, "PRECIOS").worksAs(TillMode::PriceQuery);
    shop.workstation("VISOR").boundTo(7);

    runs(showTillsInUse).sees("Situación de las cajas");
    EXPECT_THAT(cashier.rows(),
                ElementsAre("CAJA1 | SUPER | supervisor", "CAJA2 | CAJERA | cajero", "CAJA3 | VENDEDOR | vendedor"));
    cashier.press(Enter).acknowledges("Sólo se pueden arquear puestos de cajeros");
    // Choosing CAJA2 leads to the fixture's cashier session, whose cash is the 452 left after the
    // withdrawal.
    cashier.picks("CAJA2").sees("Estado de caja CAJA1");
    sale(1).paid(paper::cash, 100).paid("BONO", 22).confirmed();
    // The new sale does not show until F5. Pressing it twice must count afresh rather than add
    // again: 452 + 100 = 552, with the 22 paid in BONO left out.
    cashier.reads("452,00").press({F5, F5}).reads("552,00").reads("DÓLAR | 15,00");
    EXPECT_EQ(cashier.rows().size(), 6);

    // The session ends while its cash is on the screen. Back in the list, choosing the same till
    // finds no open session and says so.
    endSession(till, session, clock.now());
    cashier.press(F10).press(Enter).acknowledges("No hay ninguna sesión abierta en ese puesto").press(F10).isDone();
}

// A closed session's report reprinted behind a print server that hangs holds the screen one exchange at most, shown as
// busy: what is typed meanwhile is dropped, and the failure names the report as the supervisor knows it.
TEST_F(Supervision, AReprintBehindAHangingServerTakesNoKeysAndNamesTheReport) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    // The test needs a print queue of its own and is skipped, with the reason, where none can be
    // set up.
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    // From 10:00 this moves the clock to 01:00 on the 17th, so the sessions of the 16th must be
    // asked for by date.
    clock.advance(15h);
    storeClose(till, session, {{paper::cash, nationalCurrency, 450}});
    report::WorkstationPrinter workstation(settings, clock);
    Counter reprinting(Context{db, clock, settings, person, workstation, random, "CAJA1"}, clock, "CAJA1");
    logIn(reprinting.till, staff::supervisor, TillMode::Supervisor);
    queue.hangs();
    // Enter and Down reach the second row, the closed session. If the F10 typed during the wait
    // were kept, it would leave the list, and the title expected after the failure would not be
    // seen.
    reprinting.person.starts([&] { listDaySessions(reprinting.till); })
        .sees("Trabajar con Sesiones")
        .press(Enter)
        .press(F2)
        .enters("160326")
        .press({Enter, Down})
        .typesDuringTheNextWait({F10, Enter})
        .press(F3)
        .sees("No se pudo imprimir el reporte de cierre de la sesión " + session + ": la impresora no responde")
        .press(Enter)
        .sees("Trabajar con Sesiones")
        .press(F10)
        .isDone();
    queue.answers();
}

// At 01:00 on the 17th the list starts empty, since both sessions opened on the 16th. F3 does
// nothing on an empty list or on the open session, and prints for the closed one, where 452
// computed less 450 declared leaves a difference of 2.
TEST_F(Supervision, ListsADaysSessionsAndReprintsTheClosedOnes) {
    clock.advance(15h);
    storeClose(till, session, {{paper::cash, nationalCurrency, 450}});

    runs(listDaySessions).sees("Trabajar con Sesiones").press(Enter);
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");
    cashier.press({F3, F2}).enters("160326");
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("202603160010 | SUPER | 16/03/2026 10:00:00"),
                                            "202603160020 | CAJERA | 16/03/2026 10:00:00 | 17/03/2026 01:00:00"));
    cashier.press(F3);
    EXPECT_THAT(printer.documents, IsEmpty());
    cashier.press({Enter, Down, F3});
    EXPECT_THAT(printed(), HasText("Usuario SUPER / Sesión 202603160020 / Cajero CAJERA"));
    EXPECT_THAT(printed(), HasText("$ 452,00 450,00 2,00"));
    cashier.press(F10).isDone();
}

} // namespace
} // namespace pos
