/*
 * Plays a cashier and a supervisor at a test till, through the close of a shift and the cash
 * withdrawals within it, and checks the screens, the stored rows and the paper that result. A
 * fixture method starts a flow and hands back the scripted operator, on which a test chains what
 * is seen and typed until the flow is done. Interruptions are staged by a database observer that
 * throws at a chosen statement, by a printer that fails, or by a note written straight into the
 * till's file. A later flow, as at the next login, must then tell what was left, settle it and
 * forget it. Observers and printer failures stay in force until they are cleared, so most such
 * tests clear them before going on.
 */
#include "ground/db/error.hpp"
#include "pos/cash/reports/cashier_reports.hpp"
#include "pos/cash/screens/declaration.hpp"
#include "pos/cash/screens/remembered_withdrawal.hpp"
#include "pos/cash/screens/withdrawal.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "pos/till/permission.hpp"
#include "schema/users.hpp"
#include "tests/pos/cash/shift_test.hpp"
#include "tools/harness/counter/titles.hpp"

#include <QScopeGuard>

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using titles::waiting;
const char* const declaration = "Declaración del cierre de caja";
// The dollar count has a longer title that begins with this same text, so a test of it has to
// spell out the currency.
const char* const counting = "Declaración del efectivo";

// GoogleTest builds a new fixture for each test, so the session, the printer and the flag start
// afresh. Cases looped within one test share them, and reset or allow for what an earlier case
// left.
struct CashierClose : ShiftTest {
    ScriptedOperator& declares() {
        // The flag is set only when the flow returns, so it can be read once the operator is done.
        // Until then the declaration is still on screen.
        return cashier.starts([this] { closed = takeCashierDeclaration(till, session); }).sees(declaration);
    }

    ScriptedOperator& withdraws(const QString& key) {
        // The supervisor is passed in directly, so no grant is asked for here. The key is captured
        // by value because the flow goes on after this method has returned, when a reference to
        // the caller's string could be dangling.
        return cashier.starts([this, key] { takeWithdrawal(till, staff::supervisor, key); }).sees("Retiro de efectivo");
    }

    // Reads the session's row anew at each call, so a test sees what was stored and not what the
    // till holds in memory.
    CashMovements movements() { return cashMovementsOf(db.findOrBlank(KSESION, session)); }

    bool closed = false;
};

TEST_F(CashierClose, AWholeShiftClosesAsWorkedOutByHand) {
    sellAllDay();
    // A cash sale of 122 in another session, the supervisor's, stands in the same database, so the
    // close has to pick its sales by session.
    StoredSale(till, shop.session(staff::supervisor).key()).sells(100, 1, 100).paid(paper::cash, 122).confirmed();
    // This one keeps the session from closing until it is taken up and paid, further down.
    sale(1).pending();

    cashier.starts([&] { runWaitScreen(till); }).sees(waiting).press(F8);
    supervisorGrants(Permission::CashWithdrawal).sees("Retiro de efectivo").press(Enter).enters("500");
    // The first attempt to close stops at the pending sale. The session must still be open after
    // the notice is acknowledged, so that the sale can be paid into it.
    cashier.sees(waiting).press(F12).acknowledges("Existen ventas pendientes");
    EXPECT_TRUE(endOf(session).isNull());
    cashier.sees("Levanta tickets pendientes").press(Enter).sees("Pago en caja").enters("122");

    // The till has worked out 366 for cards, but the declaration must not show it: the cashier
    // declares without seeing the figure to be matched.
    supervisorGrants(Permission::CloseTill).sees(declaration).doesNotRead("366");
    cashier.enters("366").enters("12,20").enters("1000").press(Enter).press(F4).sees(counting);
    // The count is 1 x 500, 1 x 50 and, as entering a number moves on to the next row, 1 x 20.
    // That makes the 570 declared against 574 worked out.
    cashier.goesToRow("500,00").enters("1").goesToRow("50,00").enters("1").enters("1").press(F10);
    cashier.sees(declaration).press(Enter).types("21").press(F10).isDone();

    EXPECT_EQ(endOf(session), clock.now());
    // Each row gives paper, currency, the amount worked out and the amount declared. Cheques are
    // 1220 against 1000, so a difference does not stop the close; it is stored as it is.
    EXPECT_THAT(storedClose(), ElementsAre("CARD MONEDA 1 366 366", "CARD MONEDA 2 12.2 12.2",
                                           "CHEQ MONEDA 1 1220 1000", "EFEC MONEDA 1 574 570", "EFEC MONEDA 2 20 21"));
    // The close leaves a document of its own, keyed from the session: 202603160020 gives the day
    // 260316 and the number 20.
    const SaleHeader header = storedHeader(till, {"260316", 20});
    EXPECT_EQ(header.status, SaleStatus::Confirmed);
    EXPECT_EQ(header.observation, "CIERRE DE CAJA");
    EXPECT_EQ(header.session, session);
    EXPECT_EQ(header.branch, seed::mainBranch);
    EXPECT_THAT(printed(), HasText("Sesión 202603160020 / Cajero CAJERA / Puesto CAJA1 / Fecha 16/03/26 / "
                                   "Hora 10:00:00 / Efectivo Ingresado a Caja / $ 1000,00 / "
                                   "Efectivo Retirado de Caja / $ 500,00 / U$S 0,00 / Papel de pago: Tarjeta"));
    // The two cheques make 1000 + 220 = 1220. In pesos the total is 366 + 1220 + 574 = 2160
    // against 366 + 1000 + 570 = 1936, a difference of 224. In dollars it is 12,20 + 20 = 32,20
    // against 12,20 + 21 = 33,20, so a surplus shows as -1,00.
    EXPECT_THAT(printed(), HasText("Papel de pago: Cheque / Número Emisor Mon. Importe / A-77 123456 $ 1000,00 / "
                                   "B-5 3 $ 220,00 / Mon. SubTotal Declarado Diferencia / $ 1220,00 1000,00 220,00 / "
                                   "U$S 0,00 0,00 0,00 / Papel de pago: Efectivo / "
                                   "Mon. SubTotal Declarado Diferencia / $ 574,00 570,00 4,00 / "
                                   "U$S 20,00 21,00 -1,00 / Mon. TOTAL DECLARADO DIF. / $ 2160,00 1936,00 224,00 / "
                                   "U$S 32,20 33,20 -1,00 / Cierre de Caja"));

    const QString original = printed();
    // Emptied so that the comparison below is between the reprint alone and the first print.
    printer.documents.clear();
    reprintCloseReport(till, session);
    EXPECT_EQ(printed(), original);
}

// The report that the printer could not print is remembered: the next start says so, and prints it as the original,
// once.
TEST_F(CashierClose, IsStoredThoughThePrinterFails) {
    printer.failure = "sin papel";
    declares().enters("75").press(F10).sees("No se pudo imprimir el reporte de cierre de la sesión " + session +
                                            " (se imprimirá cuando el programa se inicie de nuevo): sin papel");
    // The row and the session's end are checked while the printer's message is still on screen:
    // the close is stored before the cashier answers it.
    EXPECT_THAT(storedClose(), ElementsAre("CARD MONEDA 1 0 75"));
    EXPECT_FALSE(endOf(session).isNull());
    cashier.press(Enter).isDone();
    EXPECT_TRUE(closed);

    printer.failure.reset();
    cashier.starts([this] { tellRememberedCloses(till); })
        .sees("La impresora no pudo imprimir el reporte de cierre de una sesión.")
        .reads("La sesión " + session + " quedó cerrada: no la cierre otra vez. Se imprime su reporte.")
        .press(Enter)
        .isDone();
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_THAT(printed(), HasText("Reporte de Cierre de Caja / Sucursal"));
    EXPECT_THAT(printed(), Not(HasText("COPIA")));
    EXPECT_THAT(printed(), HasText("Papel de pago: Tarjeta / Mon. SubTotal Declarado Diferencia / $ 0,00 75,00"));
    cashier.starts([this] { tellRememberedCloses(till); }).isDone(); // once
    EXPECT_EQ(printer.documents.size(), 1);
}

// A close stopped before its commit leaves the session open, and the next login says so.
TEST_F(CashierClose, AFailureWhileStoringLeavesTheSessionOpen) {
    // Fails the first insert that names KPAGO, in upper or lower case, which is in the middle of
    // storing the close.
    db.observe([](std::string_view sql) {
        if (sql.starts_with("INSERT") &&
            QString::fromUtf8(sql.data(), std::ssize(sql)).contains("KPAGO", Qt::CaseInsensitive))
            throw std::runtime_error("power cut");
    });
    EXPECT_THROW(closeWithDeclaration(till, session, {{paper::cash, nationalCurrency, 5}}), std::runtime_error);
    // Cleared before the next login, which has to work with an ordinary database.
    db.observe({});
    EXPECT_TRUE(endOf(session).isNull());
    // The close's own document must be missing too: the header, the payments and the session's end
    // are stored together or not at all.
    EXPECT_FALSE(headerOf(till, {"260316", 20}));

    cashier.starts([this] { tellRememberedCloses(till); })
        .sees("El programa se cerró mientras cerraba una sesión.")
        .reads("La sesión " + session + " no quedó cerrada: ciérrela de nuevo.")
        .press(Enter)
        .isDone();
    // Unlike a close whose printer failed, this one has no report to print, since nothing was
    // stored.
    EXPECT_THAT(printer.documents, IsEmpty());
    cashier.starts([this] { tellRememberedCloses(till); }).isDone(); // once
}

// A close that the till cannot write down before its commit, as on a full disk of its own, does not go ahead: the
// session stays open, and the till ends saying so.
TEST_F(CashierClose, ACloseThatCannotBeWrittenDownLeavesTheSessionOpen) {
    // /dev/null is a device and not a folder, so no file can be made below it, whatever rights the
    // test runs with.
    settings.setLocals("statefolder", "/dev/null/caja");
    // Caught by hand and not with EXPECT_THROW, because the message has to be checked as well. It
    // names the path, which ends in the till's name.
    try {
        closeWithDeclaration(till, session, {});
        ADD_FAILURE() << "it went ahead";
    } catch (const db::StateNotWritten& refused) {
        EXPECT_THAT(refused.text(), HasText("no se puede escribir /dev/null/caja/cierre-sin-imprimir-CAJA1.txt"));
    }
    EXPECT_TRUE(endOf(session).isNull());
    EXPECT_THAT(storedClose(), IsEmpty());
    EXPECT_THAT(printer.documents, IsEmpty());
}

TEST_F(CashierClose, NoAmountDropsOutOfTheReportOrItsReprint) {
    // Defines 120 more papers, P100 to P219. The last of them is the one declared below, so a list
    // cut short on the way would lose it.
    for (int paper = 100; paper < 220; ++paper)
        definePaper("P" + QString::number(paper), "Vale " + QString::number(paper));
    // BONO has no definition, yet its 122 must be reported. The card payment of zero and the
    // cheque in indexed units must bring no section into the report.
    sale(1).paid("BONO", 122).paid(paper::card, 0).paid(paper::cheque, 9, indexedUnit).confirmed();
    // No dollars came in, so taking out 10 leaves the cash in that currency at -10, which is
    // stored and reported with its sign.
    withdraw(dollarCurrency, 10);

    // P219 was declared but never used in a sale. It still gets its row, with 0 worked out and 50
    // declared.
    closeWithDeclaration(till, session, {{"P219", nationalCurrency, 50}});
    EXPECT_THAT(printed(), HasText("Papel de pago: NO DEFINIDO / Número Emisor Mon. Importe / 1 0 $ 122,00"));
    EXPECT_THAT(printed(), HasText("Vale 219 / Mon. SubTotal Declarado Diferencia / $ 0,00 50,00 -50,00"));
    EXPECT_THAT(printed(), Not(testing::AnyOf(HasText("Tarjeta"), HasText("Cheque"))));

    // A second close of the same session changes nothing stored: P219 keeps the 50 of the first
    // and does not take the 99.
    closeWithDeclaration(till, session, {{"P219", nationalCurrency, 99}});
    EXPECT_THAT(storedClose(), ElementsAre("BONO MONEDA 1 122 0", "EFEC MONEDA 2 -10 0", "P219 MONEDA 1 0 50"));

    // With its definition gone the paper loses its name but not its amounts, which the reprint
    // takes from the stored close.
    db.from(OFTIP).key("P219").remove();
    reprintCloseReport(till, session);
    // In the first print NO DEFINIDO was followed by the list of numbers and issuers of BONO.
    // Followed directly by the subtotals of P219, it can only come from the reprint.
    EXPECT_THAT(printed(), HasText("NO DEFINIDO / Mon. SubTotal Declarado Diferencia / $ 0,00 50,00 -50,00"));
    EXPECT_THAT(printed(), HasText("DIF. / $ 122,00 50,00 72,00 / U$S -10,00 0,00 -10,00"));
}

TEST_F(CashierClose, TheControlBlockSumsLinesByMediumAndCountsTickets) {
    shop.setting("infoExtra", "S");
    shop.medium(8, "Crédito", MediumType::HouseCredit);
    // Two profiles share one medium, so their lines have to add up under a single heading.
    shop.profile(5).medium(8);
    shop.profile(6).medium(8);
    // Records a confirmed ticket of the given lines. Without an owner the ticket names itself as
    // the document it belongs to; with one it names another document, as a return or a collection
    // does.
    const auto store = [&](const std::vector<SaleLine>& lines, const std::optional<DocumentKey>& owner = {}) {
        StoredSale ticket(till, session);
        for (const SaleLine& line : lines)
            ticket.line(line);
        // The key is known only once the ticket is recorded, which is why the owner is written by
        // an update afterwards.
        const DocumentKey key = ticket.recorded();
        setStatus(key, SaleStatus::Confirmed);
        db.from(KVENTA)
            .key(key.type, key.number)
            .update({{KVENTA.kvenafctip, owner.value_or(key).type}, {KVENTA.kvenafcnro, owner.value_or(key).number}});
    };
    // A unit comes to 122, that is 100 plus 22 per cent, so the expected figures are multiples of
    // 122 except where a discount applies.
    const auto line = [](LineKind kind, int quantity, int profile, int currency = nationalCurrency) {
        return SaleLine{.kind = kind,
                        .product = 100,
                        .quantity = quantity,
                        .currency = currency,
                        .price = 100,
                        .vatRate = 22,
                        .profile = profile};
    };
    SaleLine discounted = line(LineKind::Sale, 1, 6);
    discounted.bonus = 10;
    // Credit sales are 2 x 122 = 244 plus 90 x 1,22 = 109,80, together 353,80. The voided line and
    // the gift add nothing.
    store({line(LineKind::Sale, 2, 5), discounted, line(LineKind::Voided, 1, 5), line(LineKind::Gift, 1, 5)});
    // A negative quantity on a ticket that names another one: 122 under returns, and the one
    // return counted.
    store({line(LineKind::Sale, -1, 5)}, DocumentKey{"TICKAA", 1});
    // Profiles 77 and 78 have no medium here, so their amounts appear under "No existe": 3 x 122 =
    // 366 in pesos, and 122 in dollars for the next ticket. The same amounts appear again under
    // the two kinds of collection.
    store({line(LineKind::OrderCollection, 3, 77)}, DocumentKey{"OCOBAA", 4});
    store({line(LineKind::OutsideCollection, 1, 78, dollarCurrency)});
    // Still pending, so it is in neither the amounts nor the number of tickets.
    sale(9).pending();

    closeWithDeclaration(till, session, {});
    // Three tickets count as sales or collections: the credit sale, the order's collection and the
    // outside collection. Each counts once, however many lines or units it has.
    EXPECT_THAT(printed(), HasText("Información de Control / Resumen por Medios de Pago / "
                                   "Crédito / Mon. Ventas Devoluciones / $ 353,80 122,00 / U$S 0,00 0,00 / "
                                   "No existe / Mon. Ventas Devoluciones / $ 366,00 0,00 / U$S 122,00 0,00 / "
                                   "Cobranza interna / Mon. Cobrado Devoluciones / $ 366,00 0,00 / U$S 0,00 0,00 / "
                                   "Cobranza de entes / Mon. Cobrado Devoluciones / $ 0,00 0,00 / U$S 122,00 0,00 / "
                                   "Ventas/Cobranzas 3 / Devoluciones 1"))
        << "a ticket that collects an order is a collection; only one that takes a sale back is a return";
}

TEST_F(CashierClose, CountsOutliveARebuildButNotACancel) {
    // F4 on the row the screen opens at does not leave the declaration; on the cash row it opens
    // the count, even with a figure half typed.
    declares().press(F4).sees(declaration).goesToRow("EFECTIVO").types("9").press(F4).sees(counting);
    // Two notes of 2.000 give the 4.000,00. The 3 typed at 1.000 does not last: after F5 that row
    // reads 0 again.
    cashier.enters("2").types("3").press(Down).reads("4.000,00").press(F5);
    EXPECT_EQ(cashier.rows().at(1), "1.000,00 | 0");
    // One note of 500 is added and the -1 adds nothing, so leaving with Esc brings back 4.000 +
    // 500 = 4.500,00.
    cashier.press(Down).types("1").press(Down).types("-1").press(Esc).sees(declaration);
    EXPECT_THAT(cashier.currentRow(), HasText("4.500,00"));

    cashier.press(Down).press(F4).sees("Declaración del efectivo en DÓLAR").types("1").press(F10).sees(declaration);
    EXPECT_THAT(cashier.currentRow(), HasText("DÓLAR | 100,00"));

    // F5 takes the amount off the declaration but not the notes counted behind it, so opening the
    // count again and accepting it restores 4.500,00 with nothing retyped.
    cashier.press(F5).doesNotRead("4.500,00").goesToRow("EFECTIVO").press(F4).sees(counting).press(F10);
    // F2 gives the whole close up: the flag stays false, and no end, row or report is left.
    cashier.sees(declaration).reads("4.500,00").press(F2).isDone();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(endOf(session).isNull());
    EXPECT_THAT(storedClose(), IsEmpty());
    EXPECT_THAT(printer.documents, IsEmpty());
}

TEST_F(CashierClose, WithdrawalsAddUpPerCurrencyAndPrintTwoSlipsEach) {
    // An amount of zero is not taken and the screen stays. Leaving with a figure typed but not
    // entered takes no cash either.
    withdraws(session).press(Enter).enters("0").sees("Retiro de efectivo").types("8").press(Esc).isDone();
    EXPECT_THAT(printer.documents, IsEmpty());

    withdraws(session).press(Enter).enters("500").isDone();
    // The minus sign is dropped: the total below is 500 + 500,25 = 1000,25, so a withdrawal cannot
    // put cash back.
    withdraws(session).press(Enter).enters("-500,25").isDone();
    withdraws(session).types("D").press(Enter).enters("30").isDone();
    EXPECT_EQ(movements().withdrawn, (Amounts{1000.25_dec, 30}));
    // Three withdrawals of two slips each. The attempt given up at the start printed none.
    EXPECT_EQ(printer.documents.size(), 6);
    EXPECT_THAT(printed(), HasText("Usuario CAJERA / Sesión 202603160020 / Puesto CAJA1 / "
                                   "Fecha/Hora 16/03/26 10:00:00 / Supervisor 1 SUPER / Retira U$S 30,00"));
    // Looks at the line as laid out on the paper, with its padding, which the comparison above
    // does not show.
    EXPECT_THAT(printer.documents.back().lines(), testing::Contains("Supervisor   1 SUPER"));
}

// Ten withdrawals of the most that may be typed fill the session's total: the eleventh is refused as it is typed, and
// nothing of it is stored, printed or remembered; what still fits goes through.
TEST_F(CashierClose, AWithdrawalPastWhatTheSessionsTotalHoldsIsRefusedWhereItIsTyped) {
    // Ten times 999999999,99 is 9999999999,90, which leaves room for 0,09 before the total reaches
    // 9999999999,99.
    db.from(KSESION).key(session).update({{KSESION.kSesRetMN, 10 * 999999999.99_dec}});
    withdraws(session).press(Enter).enters("999999999,99").acknowledges("Campo Retira fuera de rango");
    cashier.sees("Retiro de efectivo").press(Esc).isDone();
    EXPECT_EQ(movements().withdrawn.national, 9999999999.90_dec);
    EXPECT_THAT(printer.documents, IsEmpty());
    cashier.starts([this] { tellRememberedWithdrawal(till); }).isDone(); // nothing to tell

    // Exactly fills what is left, so the limit itself is still allowed.
    withdraws(session).press(Enter).enters("0,09").isDone();
    EXPECT_EQ(movements().withdrawn.national, 9999999999.99_dec);
    EXPECT_EQ(printer.documents.size(), 2);
}

// A close whose figure would not fit its column is refused at its confirmation, before the session ends: nothing is
// stored, and the till stays up.
TEST_F(CashierClose, ACloseWhoseFigureWouldNotFitIsRefusedAtItsConfirmation) {
    // The opening cash is already the largest figure that fits, so the sale of 122 takes the cash
    // worked out past it.
    db.from(KSESION).key(session).update({{KSESION.ksesmntini, 9999999999.99_dec}});
    sale(1).paid(paper::cash, 122).confirmed();
    declares().press(F10).acknowledges("Campo Monto fuera de rango").sees(declaration).press(F2).isDone();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(endOf(session).isNull());
    EXPECT_THAT(storedClose(), IsEmpty());
}

TEST_F(CashierClose, ASlipIsPrintedOnlyForARecordedWithdrawal) {
    // No session has this key, so there is no row to add the withdrawal to. The cashier is told,
    // and no slip may vouch for cash that was not recorded.
    withdraws("202603160990").press(Enter).enters("500").acknowledges("no fue registrado").isDone();
    EXPECT_THAT(printer.documents, IsEmpty());

    printer.failure = "sin papel";
    withdraws(session).press(Enter).enters("500").sees("sin papel");
    // The 500 stands while the printer's message is on screen: a failed print does not undo the
    // withdrawal.
    EXPECT_EQ(movements().withdrawn.national, 500);
    printer.failure.reset();
    cashier.press(Enter).isDone();
    // One slip and not two: the printer was put right only after it had failed at one of them.
    EXPECT_EQ(printer.documents.size(), 1);
}

/// What a test throws where a kill of the till would stop it.
struct Stopped : std::runtime_error {
    // A type of its own lets EXPECT_THROW tell the staged stop from any other runtime error.
    Stopped() : std::runtime_error("stopped") {}
};

} // namespace

// A till that stops as it takes a withdrawal, before it has printed its slips, has it remembered from before its
// commit: the next login says whether it was recorded, so that nobody takes the cash twice, and prints its two slips
// if it was.
TEST_F(CashierClose, AWithdrawalThatTheTillStoppedAtIsToldAndPrintedAtTheNextLogin) {
    struct Case {
        const char* stopped;
        // How many more statements get through, counting from the update of the session: 0 stops
        // at the update itself, 1 lets it pass and stops at the statement after it.
        int statementsAfterItsWrite;
        QString told;
        std::size_t slips;
        Decimal withdrawn;
    };
    const std::vector<Case> cases{
        {"after its commit", 1,
         "El retiro de $ 500,00 de la sesión " + session + " quedó registrado: no lo haga otra vez", 2, 500},
        {"at its write", 0, "El retiro de $ 500,00 de la sesión " + session + " no quedó registrado", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stopped);
        // Sets the total back to zero, so that each case can expect its own amount and not a sum.
        db.from(KSESION).key(session).update({{KSESION.kSesRetMN, Decimal()}});
        printer.documents.clear();
        // Stays at -1 until the update is seen. With 1 it is set to 1, falls to 0 in the same
        // call, and the next statement throws; with 0 the update throws at once. It then stays at
        // 0, so later statements would throw as well.
        int after = -1;
        db.observe([&](std::string_view sql) {
            const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
            if (after < 0 && statement.startsWith("update") && statement.contains("ksesion"))
                after = test.statementsAfterItsWrite;
            if (after == 0)
                throw Stopped(); // as a kill there
            if (after > 0)
                --after;
        });
        // What the flow throws comes out of the operator's step that led to it, here the entering
        // of the amount.
        EXPECT_THROW(withdraws(session).press(Enter).enters("500"), Stopped);
        // The observer has to go before the next login: it would stop that too, and it refers to
        // variables that end with this turn of the loop.
        db.observe({});
        ASSERT_TRUE(printer.documents.empty());

        cashier.starts([this] { tellRememberedWithdrawal(till); }).sees(test.told).press(Enter).isDone();
        EXPECT_EQ(printer.documents.size(), test.slips);
        EXPECT_EQ(movements().withdrawn, (Amounts{test.withdrawn, 0}));
        cashier.starts([this] { tellRememberedWithdrawal(till); }).isDone(); // once
    }
}

// The trail names a withdrawal only with the withdrawal, under the supervisor who allowed it: a till stopped as it
// records one leaves neither, a withdrawal recorded leaves both, and one given up at its amount leaves the grant alone,
// as every grant does.
TEST_F(CashierClose, TheTrailNamesAWithdrawalOnlyWithTheWithdrawal) {
    struct Case {
        const char* withdrawal;
        bool stopped;
        // Null means that the supervisor's grant is given but the screen is left without an
        // amount.
        const char* amount;
        int granted;
        Decimal withdrawn;
    };
    const std::vector<Case> cases{
        {"stopped at its write", true, "500", 0, 0},
        {"recorded", false, "500", 1, 500},
        {"given up", false, nullptr, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.withdrawal);
        // Empties the trail so that the counts below are of this case alone.
        db.from(KAUDTO).remove();
        db.from(KSESION).key(session).update({{KSESION.kSesRetMN, Decimal()}});
        if (test.stopped) {
            db.observe([](std::string_view sql) {
                const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
                if (statement.startsWith("update") && statement.contains("ksesion"))
                    throw Stopped(); // as a kill there
            });
        }
        // Runs the grant and the withdrawal as one flow, since the trail's entry for the one
        // depends on what becomes of the other.
        cashier.starts([this] {
            if (const std::optional<int> supervisor = askSupervisor(till, Permission::CashWithdrawal))
                takeWithdrawal(till, *supervisor, session);
        });
        ScriptedOperator& asked = supervisorGrants(Permission::CashWithdrawal).sees("Retiro de efectivo");
        if (test.stopped)
            EXPECT_THROW(asked.press(Enter).enters(test.amount), Stopped);
        else if (test.amount)
            asked.press(Enter).enters(test.amount).isDone();
        else
            asked.press(Esc).isDone();
        db.observe({});

        EXPECT_EQ(movements().withdrawn, (Amounts{test.withdrawn, 0}));
        // Counts the entries by text and supervisor. The check after it, on the whole trail, shows
        // that there is no entry besides these.
        EXPECT_EQ(db.from(KAUDTO)
                      .where(KAUDTO.kAudTexto == "Retiro de efectivo" && KAUDTO.UsuaCod == staff::supervisor)
                      .count(),
                  test.granted);
        EXPECT_THAT(auditTrail(db), testing::SizeIs(test.granted));
        // Also clears the note left by the stopped case, which the next case would otherwise meet.
        // For the other two there is nothing to tell, so the flow ends without a screen.
        cashier.starts([this] { tellRememberedWithdrawal(till); });
        if (test.stopped)
            cashier.sees("no quedó registrado").press(Enter);
        cashier.isDone();
    }
}

// A till that stops once it has recorded a withdrawal, before its printer put out both slips: the next login prints
// each slip left by the one rule, the original where it was never handed over, a copy where it may have come out, and
// none that came out. Nothing is remembered after it.
TEST_F(CashierClose, AWithdrawalsSlipsAreCarriedThroughAStopEachByTheRule) {
    struct Case {
        const char* stopped;
        // Whether the till had noted that it was handing a slip over. With the note the slip may
        // have come out, so it can only be printed as a copy.
        bool notes;
        int printedFirst;
        QString told;
        // One entry for each slip still owed, in the order of printing; true where it must be a
        // copy.
        std::vector<bool> copies;
    };
    const std::vector<Case> cases{
        {"before either was handed over", false, 0, "Se imprimen sus comprobantes.", {false, false}},
        {"once both were handed over",
         true,
         0,
         "Se imprimen copias de sus comprobantes, pues los originales pudieron haberse impreso.",
         {true, true}},
        {"once the first came out", false, 1, "Se imprime el comprobante que faltaba.", {false}},
        {"once the first came out and the second was handed over",
         true,
         1,
         "Se imprime una copia del comprobante que faltaba, pues el original pudo haberse impreso.",
         {true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stopped);
        printer.documents.clear();
        // The withdrawals of the cases add up in one session, so each case is measured from the
        // total before it.
        const Decimal before = movements().withdrawn.national;
        {
            KilledBeforeItPrinted killed(test.notes, test.printedFirst);
            // A second till on the same database, settings and till name, so the note it leaves is
            // the one that the fixture's till finds afterwards. Only its printer differs.
            Counter stopping(Context{db, clock, settings, person, killed, random, "CAJA1"}, clock, "CAJA1");
            logIn(stopping.till, staff::cashier, TillMode::Cashier);
            stopping.person.starts([&] { takeWithdrawal(stopping.till, staff::supervisor, session); })
                .sees("Retiro de efectivo")
                .press(Enter)
                .enters("500")
                .isDone();
            // Checks that the stop was staged as the case says before judging what follows from
            // it.
            ASSERT_EQ(killed.documents.size(), test.printedFirst);
        }
        EXPECT_EQ(movements().withdrawn.national, before + 500);

        cashier.starts([this] { tellRememberedWithdrawal(till); })
            .sees("El programa se cerró antes de imprimir un retiro.")
            .reads("El retiro de $ 500,00 de la sesión " + session + " quedó registrado: no lo haga otra vez. " +
                   test.told)
            .press(Enter)
            .isDone();
        // Must hold before the loop, which takes as many documents as there are entries.
        ASSERT_EQ(printer.documents.size(), test.copies.size());
        for (std::size_t n = 0; n < test.copies.size(); ++n) {
            EXPECT_EQ(printer.documents[n].text().startsWith("COPIA"), test.copies[n]) << n;
            EXPECT_THAT(printer.documents[n].text(), HasText("Retira $ 500,00"));
        }
        EXPECT_THAT(recallSlips(withdrawalsFile(till)), IsEmpty());
        cashier.starts([this] { tellRememberedWithdrawal(till); }).isDone(); // once
    }
}

// Whoever else may write in the till's folder writes a withdrawal that nobody took: of a session that does not exist,
// of a total withdrawn that cannot hold it, or allowed by a supervisor who is nobody. What the file says is held
// against what the database says of the session, and no slip comes out of it.
TEST_F(CashierClose, AForgedWithdrawalPrintsNoSlipAndIsTold) {
    struct Case {
        const char* forged;
        QString session;
        int supervisor;
        Decimal amount;
        // The session's total as the note claims it stood after the withdrawal.
        Decimal totalAfter;
    };
    const std::vector<Case> cases{
        {"of a session that does not exist", "202603160990", staff::supervisor, 5000000, 5000000},
        {"of any amount with a total of nothing", session, staff::supervisor, 5000000, 0},
        {"allowed by nobody", session, 77, 500, 500},
    };
    db.from(KSESION).key(session).update({{KSESION.kSesRetMN, 500_dec}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.forged);
        printer.documents.clear();
        std::vector<RememberedSlip> slips;
        // Writes both slips, as a real withdrawal does, so that the note is well formed and only
        // its contents can be refused.
        for (int slip = 1; slip <= 2; ++slip)
            slips.push_back({.session = test.session,
                             .supervisor = test.supervisor,
                             .withdrawal = {nationalCurrency, test.amount},
                             .totalAfter = test.totalAfter,
                             .slip = slip});
        ASSERT_TRUE(rememberSlips(withdrawalsFile(till), slips));
        cashier.starts([this] { tellRememberedWithdrawal(till); })
            .sees("Lo que el programa anotó del retiro de $ " + test.amount.format(2, tillNumbers) + " de la sesión " +
                  test.session + " no es lo que guarda la base de datos: no se imprime.")
            .press(Enter)
            .isDone();
        EXPECT_THAT(printer.documents, IsEmpty());
        // A refused note is dropped as well, so it is told once and does not come back at the next
        // login.
        EXPECT_THAT(recallSlips(withdrawalsFile(till)), IsEmpty());
    }
}

// In a state folder that others may write, the file of a withdrawal that was recorded proves nothing of its slips:
// both come out as copies, as either may have come out already.
TEST_F(CashierClose, AWithdrawalsSlipsInAFolderThatOthersMayWriteAreCopies) {
    const QString folder = settings.verbatim("statefolder");
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    // Gives the folder back to its owner alone however the test ends, also when an ASSERT returns
    // early. Within this test the name hides the fixture's flag.
    const auto closed =
        qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Agrees with the note below, so the withdrawal counts as recorded, and what is tested is only
    // how its slips are printed.
    db.from(KSESION).key(session).update({{KSESION.kSesRetMN, 500_dec}});
    std::vector<RememberedSlip> slips;
    for (int slip = 1; slip <= 2; ++slip)
        slips.push_back({.session = session,
                         .supervisor = staff::supervisor,
                         .withdrawal = {nationalCurrency, 500},
                         .totalAfter = 500,
                         .slip = slip});
    // Neither slip is noted as handed over. In a folder of the owner's alone, such slips come out
    // as originals.
    ASSERT_TRUE(rememberSlips(withdrawalsFile(till), slips));
    cashier.starts([this] { tellRememberedWithdrawal(till); })
        .sees("Se imprimen copias de sus comprobantes, pues los originales pudieron haberse impreso.")
        .press(Enter)
        .isDone();
    ASSERT_EQ(printer.documents.size(), 2U);
    for (const report::Document& document : printer.documents)
        EXPECT_TRUE(document.text().startsWith("COPIA"));
}

// A slip of which the printer can no longer tell whether it came out is told while the till runs, and printed then as
// a copy; the other slip as its original.
TEST_F(CashierClose, AWithdrawalSlipInDoubtIsToldAndPrintedAsACopy) {
    printer.inDoubt = RecordingPrinter::InDoubt{.said = "la impresora caja ya no existe"};
    withdraws(session)
        .press(Enter)
        .enters("500")
        .sees("No se sabe si salió el comprobante 1 del retiro de $ 500,00 de la sesión " + session +
              ": la impresora caja ya no existe. Se imprime una copia.")
        .press(Enter)
        .isDone();
    ASSERT_EQ(printer.documents.size(), 2) << "the copy of the first, and the second";
    // Exactly one of the two is marked as a copy: the doubt about the first slip does not pass to
    // the second.
    EXPECT_EQ(std::ranges::count_if(printer.documents,
                                    [](const report::Document& slip) { return slip.text().startsWith("COPIA"); }),
              1);
    EXPECT_THAT(recallSlips(withdrawalsFile(till)), IsEmpty());
}

// What a till wrote before it noted the slips one by one is still read: both slips of the withdrawal, either of which
// may have come out.
TEST_F(CashierClose, AWithdrawalRememberedAsItUsedToBeIsPrintedAsCopies) {
    // Puts 50 on the session first, so that the line written next agrees with what the database
    // says.
    withdraw(nationalCurrency, 50);
    // The old form is a single line for the withdrawal, with nothing said of either slip, hence
    // two copies.
    ASSERT_TRUE(withdrawalsFile(till).write({session + " 1 1 50 50"}));
    cashier.starts([this] { tellRememberedWithdrawal(till); })
        .sees("El retiro de $ 50,00 de la sesión " + session + " quedó registrado")
        .reads("Se imprimen copias de sus comprobantes")
        .press(Enter)
        .isDone();
    ASSERT_EQ(printer.documents.size(), 2);
    for (const report::Document& slip : printer.documents)
        EXPECT_TRUE(slip.text().startsWith("COPIA"));
    EXPECT_THAT(recallSlips(withdrawalsFile(till)), IsEmpty());
}

} // namespace pos
