/*
 * Sells, pays, parks, corrects and voids sales by scripted keys, then compares what was stored,
 * signed and printed. The fixture seeds the shop and starts the wait screen; its helpers ring up
 * goods, check the amount asked for and follow the change and the thanks back to that screen. The
 * helpers that read payments and fiscal documents look at the first sale, so a story with more
 * sales names the later keys itself.
 */
#include "pos/sale/pending/pick_up.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "schema/creditors.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

// Whole sales, through the screens that a cashier sees. The dollar buys at 39 and sells at 41.
namespace pos {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::IsEmpty;

using titles::paperDialog;
using titles::payment;
using titles::waiting;

const QString yerba = "100";  // 122,00
const QString rice = "101";   // 49,94, with the lower VAT
const QString kettle = "102"; // U$S 24,40
const QString honey = "170";  // 244,00, on supplier 70's account
const QString cheese = "180"; // 366,00, on supplier 80's

// The key that the first sale of a story gets; later ones count on from it, even after a sale that
// was voided.
const DocumentKey ticket{"TICKAA", 1};

struct SaleStory : CounterTest {
    SaleStory() {
        shop.roundsToPesos();
        // The kettle has a price in the dollar list only, so without this fallback a sale in pesos
        // could not find one.
        shop.priceList(seed::pesoList).fallsBackOn(seed::dollarList);
        consign(7, 70, "211234560012");
        consign(8, 80, "214567890018");
        // Prices are set without VAT: 100 with 22 % is the 122,00 that the screens show, and 45.40
        // with 10 % is 49,94.
        shop.product(100, "YERBA 1KG").price(100);
        shop.product(101, "ARROZ 1KG").vat(10).price("45.40");
        shop.product(102, "CALDERA").inList(seed::dollarList).price(20);
        shop.product(170, "MIEL").in(1, 7).price(200);
        shop.product(180, "QUESO").in(1, 8).price(300);
        shop.put(DBBANC, {{DBBANC.Bco_cod, 1}, {DBBANC.Bco_des, "BANCO DEL SUR"}});
        // Comes last, so that the goods, lists and suppliers are in place before the screen runs.
        cashier.starts([&] { runWaitScreen(till); }).sees(waiting);
    }

    // Puts a subfamily on a supplier's account; a product belongs to it through its own subfamily,
    // as the honey does with in(1, 7).
    void consign(int subfamily, int supplier, const QString& rut) {
        shop.put(ACREED, {{ACREED.Nro_acreed, supplier},
                          {ACREED.Nom_acreed, "GRANJA"},
                          {ACREED.Ruc_acreed, rut},
                          {ACREED.Cod_pais, seed::uruguay}});
        shop.subfamily(1, subfamily).onAccountOf(supplier);
    }

    // Leaves the sale open after the last scan, so that the story chooses the next key. With no
    // codes it only starts the sale.
    ScriptedOperator& ringUp(const QStringList& codes) {
        startQuickSale();
        for (const QString& code : codes)
            cashier.scans(code);
        return cashier;
    }

    // Waits for the payment screen before reading the total, which would otherwise be looked for
    // on the screen before. A wrong total is reported and the story goes on.
    ScriptedOperator& isAskedFor(const QString& total) {
        cashier.sees(payment);
        EXPECT_EQ(cashier.field("Total a pagar"), total);
        return cashier;
    }

    void givesChange(const QString& change) {
        EXPECT_EQ(cashier.field("Devolver"), change);
        cashier.press(Enter);
    }

    // The thanks give way to the next customer after two seconds, so both texts are read, one on
    // each side of the wait.
    void thanks() { cashier.sees(waiting).reads("Gracias por su compra").waits(2s).reads("Siguiente cliente"); }

    QString payments() { return storedPayments(till, ticket); }

    /// Type and number, currency, net total and status of each fiscal document, and whether it holds a signature.
    QStringList documents() {
        QStringList texts;
        // The XML is asked for along with the header's columns because the signature is looked for
        // in it below.
        for (const db::Row& row : fiscalDocumentsQuery(till, ticket).with(KVENTA.kvenXML).all()) {
            const SaleHeader header = saleHeaderFrom(row);
            texts << QString("%1 %2 | %3 | %4 | %5%6")
                         .arg(header.key.type)
                         .arg(header.key.number)
                         .arg(header.currency)
                         .arg(header.amount.format(2), header.status == SaleStatus::Confirmed ? "confirmed" : "pending",
                              row[KVENTA.kvenXML].contains("<SignatureValue>") ? ", signed" : "");
        }
        return texts;
    }

    // One text for each document in the order of printing, so that comparing the whole list also
    // catches a voucher too many.
    QStringList printed() const {
        QStringList texts;
        for (const report::Document& document : printer.documents)
            texts << document.text();
        return texts;
    }
};

TEST_F(SaleStory, ForCashWithChange) {
    // 122,00 and 49,94 make 171,94, which is asked for as 172. The 0,06 becomes the R line, and it
    // is also why the document's net is 145.46 and not 145.40.
    ringUp({yerba, rice}).press(F10);
    isAskedFor("$ 172,00").enters("200");
    givesChange("$ 28,00");
    thanks();

    const SaleHeader header = storedHeader(till, ticket);
    EXPECT_EQ(header.status, SaleStatus::Confirmed);
    EXPECT_EQ(header.amount, 172);
    EXPECT_EQ(lineKindsOf(till, ticket), "VVR");
    // What is stored is the cash that stays in the till, 200 less 28, not what was handed over.
    EXPECT_EQ(payments(), "EFEC 1 172.00");
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 145.46 | confirmed, signed"));
    EXPECT_THAT(printed(), ElementsAre(AllOf(HasText("e-Ticket Serie AA Nro. 1"), HasText("YERBA 1KG 122,00"),
                                             HasText("ARROZ 1KG 49,94"), HasText("Total $ 172,00"))));
}

// A print server that answers late leaves the till in doubt of a voucher while the next customer pays: the copy that it
// prints then, and the box that tells of it, leave the status line naming the sale that is being paid.
TEST_F(SaleStory, AVoucherToldOfLateLeavesTheNextSaleNamedOnItsPaymentScreen) {
    printer.inDoubt = RecordingPrinter::InDoubt{.said = "la impresora caja no responde", .toldLater = true};
    ringUp({yerba}).press(F10);
    isAskedFor("$ 122,00").enters("200");
    givesChange("$ 78,00");
    thanks();
    ringUp({rice}).press(F10);
    isAskedFor("$ 50,00");
    // Read before the late news arrives, to be compared with the status line after the box is
    // closed.
    const QString named = cashier.status();
    EXPECT_EQ(named, "Venta TICKAA 2");

    printer.tellsOfWhatWasInDoubt();
    cashier.looksAgain().acknowledges("No se sabe si salió el comprobante e-Ticket Serie AA Nro. 1");
    cashier.sees(payment);
    EXPECT_EQ(cashier.status(), named);
    // Only the copy is in the list: the voucher in doubt was not recorded as printed, and the
    // second sale is not paid yet.
    EXPECT_THAT(printed(), ElementsAre(AllOf(HasText("COPIA"), HasText("e-Ticket Serie AA Nro. 1"))));
}

TEST_F(SaleStory, EveryStripShowsTheKeysThatWorkThereAndNoOther) {
    // Looks at whatever screen is up, and the name only labels a failure; hence each call follows
    // a step that has made sure of the screen.
    const auto expectTrueStrip = [&](const QString& screen) {
        EXPECT_THAT(cashier.stripFaults(), IsEmpty()) << screen.toStdString();
    };
    expectTrueStrip(waiting);
    cashier.press(Enter).sees("El Cliente");
    expectTrueStrip("El Cliente");
    cashier.press(F7).sees(titles::console);
    expectTrueStrip(titles::console);
    cashier.scans(yerba);
    expectTrueStrip(titles::console);
    cashier.press(F6).sees("Trabajar líneas de la venta");
    expectTrueStrip("Trabajar líneas de la venta");
    // The first F10 leaves the lines for the console, and only the second asks for payment.
    cashier.press(F10).sees(titles::console);
    cashier.press(F10);
    isAskedFor("$ 122,00");
    expectTrueStrip(payment);
    cashier.enters("200");
    EXPECT_EQ(cashier.field("Devolver"), "$ 78,00");
    expectTrueStrip("Devolver");
    cashier.press(Enter).sees(waiting);
}

TEST_F(SaleStory, EveryScreenShowsItsTextsWholeAtEitherSize) {
    // Gathers the cut texts of every screen and size, so that one run lists them all instead of
    // ending at the first.
    QStringList cut;
    const auto look = [&](const QString& screen) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            cashier.display(size);
            for (const QString& text : cashier.sight().cut)
                cut << QString("%1 at %2x%3: \"%4\"").arg(screen).arg(size.width()).arg(size.height()).arg(text);
        }
    };
    look(waiting);
    cashier.press(Enter).sees("El Cliente");
    look("El Cliente");
    cashier.press(F7).sees(titles::console);
    cashier.scans(yerba).scans(rice);
    look(titles::console);
    cashier.press(F6).sees("Trabajar líneas de la venta");
    look("Trabajar líneas de la venta");
    cashier.press(F10).sees(titles::console).press(F10);
    isAskedFor("$ 172,00");
    look(payment);
    cashier.enters("200");
    look("Devolver");
    cashier.press(Enter).sees(waiting);
    EXPECT_THAT(cut, IsEmpty()) << cut.join('\n').toStdString();
}

TEST_F(SaleStory, TypedAheadOfEveryScreen) {
    // The keys are queued without waiting for a screen: the code and its Enter, F10 to the
    // payment, 500 with Enter, and a last Enter to leave the change.
    ringUp({}).typesAhead({yerba + '\n', F10, "500\n\n"});
    thanks();
    EXPECT_EQ(payments(), "EFEC 1 122.00");
}

TEST_F(SaleStory, InTwoCurrencies) {
    ringUp({yerba, kettle}).press(F10);
    // The 22 pesos go against the peso goods, which leaves 100 of their 122 to be paid in dollars
    // at the buying rate, beside the kettle's 24,40.
    isAskedFor("$ 1.122,00").enters("22").press(F2); // 122 + 24,40 x 41, to the peso
    EXPECT_EQ(cashier.field("Falta"), "U$S 26,96");  // 24,40 + 100 / 39
    cashier.enters("50");
    givesChange("$ 899,00"); // 23,04 x 39
    thanks();

    // The change is given in pesos whatever was paid in: 22 received less 899 returned is -877,
    // while the 50 dollars stay whole.
    EXPECT_EQ(payments(), "EFEC 1 -877.00, EFEC 2 50.00");
    EXPECT_THAT(documents(),
                ElementsAre("FCDOTAA 1 | 1 | 100.00 | confirmed, signed", "FCDOTAA 2 | 2 | 20.00 | confirmed, signed"));
    EXPECT_THAT(printed(), ElementsAre(HasText("Total $ 122,00"), HasText("Total U$S 24,40")));
}

TEST_F(SaleStory, ByChequeCardAndCash) {
    ringUp({yerba, yerba, yerba}).press(F10);
    // The cheque of 200,50 and the card's 100 leave 65,50 of the 366. The 100 in cash covers it
    // with 34,50 of change, so 65.50 is stored as cash.
    isAskedFor("$ 366,00").press(F9).sees(paperDialog).enters("88123").press({Enter, Enter}).enters("200,50");
    cashier.press(F8).sees(paperDialog).enters("4471").press({Enter, Enter}).enters("100").press(Enter);
    cashier.enters("100");
    givesChange("$ 34,50");
    thanks();

    EXPECT_EQ(payments(), "CARD 1 100.00, CHEQ 1 200.50, EFEC 1 65.50");
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 300.00 | confirmed, signed"));
    EXPECT_THAT(printed(), ElementsAre(HasText("Total $ 366,00")));
}

TEST_F(SaleStory, WithGoodsOfTwoSuppliersAndAReturn) {
    // F5 works on the line scanned last, the yerba. A quantity of -1 makes it a return, which
    // needs the supervisor, and the total is 244 + 366 - 122 = 488.
    ringUp({honey, cheese, yerba}).press(F5).sees("Modificar cantidad de producto").enters("-1");
    supervisorGrants(Permission::ReturnWithoutInvoice).press(F10);
    isAskedFor("$ 488,00").press(Enter);
    thanks();

    EXPECT_EQ(payments(), "EFEC 1 488.00");
    // Each supplier's goods get a document of their own and the return a credit note. Its amount
    // is stored as negative but printed as a positive 122,00.
    EXPECT_THAT(documents(),
                ElementsAre("FCDOJAA 1 | 1 | 200.00 | confirmed, signed", "FCDOJAA 2 | 1 | 300.00 | confirmed, signed",
                            "NCDOTAA 1 | 1 | -100.00 | confirmed, signed"));
    EXPECT_THAT(printed(), ElementsAre(AllOf(HasText("MIEL"), HasText("Total $ 244,00")),
                                       AllOf(HasText("QUESO"), HasText("Total $ 366,00")),
                                       AllOf(HasText("NC de e-Ticket"), HasText("Total $ 122,00"))));
}

TEST_F(SaleStory, LeftPendingAndPickedUpForTheSameAmount) {
    ringUp({yerba, rice, kettle}).press(F10);
    // The cheque of 1000 is taken before the sale is left, to see that it survives the wait.
    isAskedFor("$ 1.172,00").press(F9).sees(paperDialog).enters("5").press({Enter, Enter}).enters("1000");
    cashier.press(F7).answers("Dejar la Venta Pendiente ?", Answer::Yes).sees(waiting).reads("Siguiente cliente");
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Pending);
    // The documents already have their numbers while pending and keep them when they are signed.
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 145.46 | pending", "FCDOTAA 2 | 2 | 20.00 | pending"));

    cashier.press(F7);
    // The total asked for is still the whole one, but Enter pays only the 172 that the cheque left
    // open.
    isAskedFor("$ 1.172,00").press(Enter).sees(waiting);
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    EXPECT_EQ(payments(), "CHEQ 1 1000.00, EFEC 1 172.00");
    EXPECT_THAT(documents(),
                ElementsAre("FCDOTAA 1 | 1 | 145.46 | confirmed, signed", "FCDOTAA 2 | 2 | 20.00 | confirmed, signed"));
    // Signed only now, they are printed now.
    EXPECT_THAT(printed(), ElementsAre(HasText("e-Ticket Serie AA Nro. 1"), HasText("e-Ticket Serie AA Nro. 2")));
}

TEST_F(SaleStory, ItsPaymentCorrectedButNeverVoidedOnceSigned) {
    ringUp({yerba}).press(F10).sees(payment).press(Enter);
    thanks();
    // Reads the database at each call, so that the XML after the correction can be compared with
    // the one issued first.
    const auto signedDocument = [&] { return fiscalDocumentsQuery(till, ticket).value(KVENTA.kvenXML); };
    const QString issued = signedDocument();

    // The wait screen is left first because the correction runs as a screen of its own.
    cashier.press(F9).isDone().starts([&] { retakePayment(till, ticket, till.session); });
    isAskedFor("$ 122,00").press(F3);
    // The supervisor's grant is not enough: a sale with signed documents can't be voided. It loses
    // its payments and goes back to pending, to be paid again.
    supervisorGrants(Permission::VoidSale).acknowledges("ya tiene comprobantes emitidos").isDone();
    EXPECT_EQ(payments(), "");
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 100.00 | pending, signed"));

    cashier.starts([&] { runWaitScreen(till); }).sees(waiting).press(F7);
    // No amount is typed: F10 completes the payment with the cheque taking all of the 122.
    isAskedFor("$ 122,00").press(F9).sees(paperDialog).types("77").press(F10).sees(waiting);
    EXPECT_EQ(payments(), "CHEQ 1 122.00");
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 100.00 | confirmed, signed"));
    // Paying again neither signs the document anew nor prints it a second time.
    EXPECT_EQ(signedDocument(), issued);
    EXPECT_EQ(printed().size(), 1);
}

TEST_F(SaleStory, VoidedAtEachStage) {
    // Works from any stage of the sale, and waits out the two seconds so that the next sale starts
    // from a quiet wait screen.
    const auto voidIt = [&] {
        cashier.press(F3);
        supervisorGrants(Permission::VoidSale).sees(waiting).waits(2s);
    };
    cashier.press(Enter).sees("El Cliente");
    voidIt();
    // At the customer's screen nothing has been stored yet, so there is nothing to mark as voided.
    EXPECT_FALSE(db.from(KVENTA).exists());

    ringUp({yerba, rice});
    voidIt();
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);
    EXPECT_EQ(storedHeader(till, ticket).observation, "ANULADO");

    shop.customer(500, "ROSA").identityCard("1234567");
    startSaleTo(500).scans(yerba).press(F10).answers("Financia por la casa", Answer::Yes).sees("Plazos");
    voidIt();
    // Voided while the instalments were being chosen, this sale keeps its line, marked A, but has
    // no header; its number is used all the same.
    EXPECT_EQ(lineKindsOf(till, {"TICKAA", 2}), "A");

    const DocumentKey halfPaid{"TICKAA", 3};
    ringUp({yerba, rice}).press(F10).sees(payment).enters("100");
    voidIt();
    EXPECT_EQ(statusOf(till, halfPaid), SaleStatus::Voided);
    // The rounding line, which came with the payment, is voided together with the two goods.
    EXPECT_EQ(lineKindsOf(till, halfPaid), "AAA");

    EXPECT_EQ(db.from(KVENTA).count(), 2) << "no fiscal document is left, and the second sale never had a header";
    // The 100 already entered goes too: voiding leaves no payment behind.
    EXPECT_FALSE(db.from(KPAGO).exists());
    EXPECT_THAT(printed(), IsEmpty());
}

// The printer's failure is told over the screen that follows the payment, not over a payment screen that still shows
// the sale unpaid, and the thanks are not hidden behind what the payment screen showed.
TEST_F(SaleStory, APrintersFailureIsToldOverTheThanksWithNothingStaleBehind) {
    printer.failure = "Sin papel";
    cashier.display({1024, 768});
    ringUp({yerba}).press(F10).sees(payment).press(Enter).sees("Sin papel");
    // Checked twice, under the failure's box and then under the thanks, since either could cover
    // an old payment screen.
    EXPECT_EQ(cashier.sight().behind, "");
    cashier.press(Enter).sees(waiting).reads("Gracias por su compra");
    EXPECT_EQ(cashier.sight().behind, "");
}

TEST_F(SaleStory, WithThePrinterOutOfPaper) {
    printer.failure = "Sin papel";
    ringUp({yerba}).press(F10).sees(payment).press(Enter).sees("Sin papel");

    // Checked while the box is still open: the sale is confirmed, paid and signed by then, so a
    // failing printer undoes none of it.
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    EXPECT_EQ(payments(), "EFEC 1 122.00");
    EXPECT_THAT(documents(), ElementsAre("FCDOTAA 1 | 1 | 100.00 | confirmed, signed"));
    cashier.press(Enter);
    thanks();
}

} // namespace
} // namespace pos
