/*
 * Runs whole sales through runSale() with a scripted cashier in place of the screens, and checks
 * the order of the questions, the amounts charged, and what is stored and printed. A test sets the
 * cashier's answers first: buyer, lines, credit, the step at which to void, and the payment
 * result. The pipeline calls him back at each step, and he notes its name in steps. The fixture's
 * sales share one database, so ticket numbers go on rising within a test and steps gathers those
 * of every sale. The last tests stop a till halfway and look at what the next start carries
 * through.
 */
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/pipeline/pipeline.hpp"

#include "ground/core/text.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/payment/payment.hpp"
#include "pos/sale/promotions/coupons.hpp"
#include "pos/sale/slip/remembered_order_slips.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/wording.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

const DocumentKey ticket{"TICKAA", 1};
const DocumentKey order{"PEDIAA", 1};
const SaleLine yerba{.product = 100, .price = 100.5_dec, .vatRate = 22}; // 122.61

/// A cashier who has made up his mind beforehand. `steps` tells what he was asked.
struct Cashier final : SaleScreens {
    explicit Cashier(Till& own) : till(own) {}

    StepResult identifyBuyer(Sale& sale) override {
        sale.buyer = buyer;
        return take("buyer");
    }
    void askService(Sale& sale) override {
        sale.service = {.doctor = 33, .patient = 4123456, .slipNumber = 77};
        take("service");
    }
    StepResult enterLines(Sale& sale) override {
        for (const SaleLine& line : lines)
            EXPECT_TRUE(appendLine(till, sale, line));
        // The copy is taken before the step is answered, so it is there to look at even when the
        // lines step voids the sale.
        entered = sale;
        return take("lines");
    }
    bool wantsHouseCredit() override {
        take("credit?");
        return finances;
    }
    StepResult agreeTerms(const Sale& /*sale*/) override { return take("terms"); }
    std::optional<InvoiceData> askInvoiceData(const InvoiceData& /*known*/) override {
        take("invoice data");
        return std::nullopt;
    }
    bool cancelsPrinting() override { return false; }
    PaymentResult takePayment(const DocumentKey& key, const AmountsDue& due,
                              const std::function<void()>& meanwhile) override {
        // By the time payment is asked for, the ticket must already be stored as pending;
        // otherwise a sale left unpaid could not be picked up later.
        EXPECT_EQ(statusOf(till, key), SaleStatus::Pending);
        charged = due;
        // The work handed over for the duration of the payment is carried out here, before any
        // result is given.
        meanwhile();
        return take("payment") == StepResult::Void ? PaymentResult::Void : payment;
    }
    void thank() override { take("thanks"); }

    // Goes with each question to the cashier. None may come while a transaction is open, since a
    // person can take any time to answer and the transaction would wait with him.
    StepResult take(const QString& step) {
        EXPECT_FALSE(till.db.inTransaction());
        steps << step;
        return step == voidsAt ? StepResult::Void : StepResult::Continue;
    }

    Till& till;
    Buyer buyer{.customer = seed::generalPublic, .info = " ANA", .policy = seed::cashPolicy};
    SaleLines lines{yerba};
    bool finances = false;
    QString voidsAt;
    PaymentResult payment = PaymentResult::Paid;

    QStringList steps;
    Sale entered;
    AmountsDue charged;
};

struct SalePipeline : TillTest {
    SalePipeline() {
        shop.product(100, "YERBA 1KG");
        shop.roundsToPesos();
        // Run after roundsToPesos(), so that the copy already has the rounding in it.
        copySalesPreferences(till);
    }

    bool sell() { return runSale(till, cashier); }

    Cashier cashier{till};
};

TEST_F(SalePipeline, AQuickSaleIsRoundedPaidConfirmedAndPrinted) {
    shop.put(VTSUC, {{VTSUC.VDTiTip, "TICK"}, {VTSUC.SucuCod, 1}, {VTSUC.VDTiMsg, "VUELVA PRONTO"}});
    cashier.buyer.quickSale = true;

    EXPECT_TRUE(sell());

    // A quick sale is asked neither about credit nor about terms.
    EXPECT_THAT(cashier.steps, ElementsAre("buyer", "lines", "payment", "thanks"));
    EXPECT_THAT(cashier.charged, FieldsAre(123, 0));
    const SaleHeader header = storedHeader(till, ticket);
    // What is paid today is what the payment took, rounded to the peso.
    EXPECT_THAT(std::tie(header.status, header.amount, header.financed, header.observation, header.owner),
                FieldsAre(SaleStatus::Confirmed, 123, 0, "VUELVA PRONTO", ticket));
    // V is the line of goods and R the rounding that takes 122,61 to 123.
    EXPECT_EQ(lineKindsOf(till, ticket), "VR");
    EXPECT_EQ(linesOf(till, ticket).at(0).profile, cashProfile);
    // The fiscal document holds the net 100,50 plus the 0,39 of rounding, which carries no tax:
    // 100,89.
    EXPECT_EQ(storedHeader(till, {"FCDOTAA", 1}).amount, 100.89_dec);
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_THAT(printer.documents[0].text(), HasText("123,00"));
}

TEST_F(SalePipeline, AFinancedTicketLeftPendingIsLaterDueWhatWasAskedForIt) {
    shop.medium(1, "CRÉDITO", MediumType::HouseCredit);
    // A quarter is due today and the other three quarters after 30 days.
    shop.profile(4).medium(1).due(0, 25).due(30, 75);
    cashier.buyer.wantsInvoice = true;
    cashier.lines = {{.product = 100, .price = 1001, .profile = 4},
                     {.product = 100, .currency = dollarCurrency, .price = 10, .profile = 4}};
    cashier.finances = true;
    cashier.payment = PaymentResult::LeftPending;

    EXPECT_TRUE(sell());

    EXPECT_THAT(cashier.steps, ElementsAre("buyer", "lines", "credit?", "terms", "payment"));
    // A quarter of 1001 is 250,25, asked for as 250; a quarter of 10 dollars is 2,50, which is not
    // rounded to a whole.
    EXPECT_THAT(cashier.charged, FieldsAre(250, 2.5_dec));
    // A later pick-up has only the stored ticket to go by, and must arrive at the same amounts.
    EXPECT_EQ(ticketPayable(till, ticket), cashier.charged);
    // 250 pesos and 2.50 dollars at 41: today's share, as the payment asks for it.
    const SaleHeader header = storedHeader(till, ticket);
    // Financed are 750,75 pesos and 7,50 dollars at 41, that is 750,75 + 307,50 = 1058,25. Today's
    // part is 250 + 102,50 = 352,50. The stamp stays empty while the ticket is pending.
    EXPECT_THAT(std::tie(header.status, header.amount, header.financed, header.observation, header.stamp),
                FieldsAre(SaleStatus::Pending, 352.5_dec, 1058.25_dec, " ANA", QDateTime()));
}

TEST_F(SalePipeline, GoodsBroughtBackInOneCurrencyOweWhatTheOtherIsAskedForAfterThem) {
    const auto pesos = [](Decimal price, Decimal quantity = 1) {
        return SaleLine{.product = 100, .quantity = quantity, .price = price};
    };
    const auto dollars = [](Decimal price, Decimal quantity = 1) {
        return SaleLine{.product = 100, .quantity = quantity, .currency = dollarCurrency, .price = price};
    };
    struct Case {
        const char* story;
        SaleLines lines;
        Decimal paidToday;
        Payment::Stage payment;
    };
    // Exempt goods; the dollar sells at 41 and pesos are asked for whole.
    const Case cases[] = {
        // 0.50 dollars back are 20.50 pesos, which the bill rounds to 21: nothing is asked, and nothing is owed.
        {"pesos settled by dollars", {pesos(21), dollars(0.5_dec, -1)}, 0, Payment::Stage::Paid},
        {"pesos outweighed by dollars", {pesos(20), dollars(0.5_dec, -1)}, -1, Payment::Stage::GivingChange},
        {"pesos beyond the dollars", {pesos(30), dollars(0.5_dec, -1)}, 9, Payment::Stage::Collecting},
        // 20 pesos back are 0.49 dollars, which is what was bought.
        {"dollars settled by pesos", {pesos(20, -1), dollars(0.49_dec)}, 0, Payment::Stage::Paid},
        // Neither part is set against the other: each is asked as it is, and they are owed together.
        {"pesos and dollars", {pesos(10), dollars(0.5_dec)}, 30.5_dec, Payment::Stage::Collecting},
    };
    // Leaves each ticket unpaid, so that the payment built below starts from the amounts due
    // alone.
    cashier.payment = PaymentResult::LeftPending;
    int number = 0;
    for (const Case& sale : cases) {
        SCOPED_TRACE(sale.story);
        cashier.lines = sale.lines;
        ASSERT_TRUE(sell());
        const DocumentKey key{ticket.type, ++number};
        EXPECT_EQ(storedHeader(till, key).amount, sale.paidToday);
        // Built from what the cashier was asked to charge. Its stage has to agree with the sign of
        // the stored amount: nothing left is paid, a negative rest is change, a positive one is
        // still to be collected.
        const Payment payment(till, key, cashier.charged, [](Decimal) { return std::nullopt; });
        EXPECT_EQ(payment.stage(), sale.payment);
    }
}

TEST_F(SalePipeline, ReturnsAndCollectionsAreNeverFinancedAndCollectionsNotRounded) {
    cashier.lines = {{.kind = LineKind::OutsideCollection, .price = 10.4_dec}};
    sell();
    // No R follows the C although the shop rounds to pesos, and a collection alone gives rise to
    // no fiscal document.
    EXPECT_EQ(lineKindsOf(till, ticket), "C");
    EXPECT_THAT(fiscalDocumentsOf(till, ticket), IsEmpty());

    cashier.lines = {{.product = 100, .quantity = -1, .price = 50}};
    sell();
    EXPECT_THAT(cashier.charged, FieldsAre(-50, 0));
    // steps holds both sales by now, so neither of them was asked about credit.
    EXPECT_FALSE(cashier.steps.contains("credit?"));
}

TEST_F(SalePipeline, EachStageOfVoidingLeavesItsOwnTrace) {
    struct Case {
        const char* stage;
        const char* lastStep;
        const char* lines;
        // Without a value no header is expected at all; an empty text means a header whose
        // observation is blank.
        std::optional<QString> voidedHeaderSays;
    };
    // Needed for the case that voids at the terms, a question that comes only once credit is
    // wanted.
    cashier.finances = true;
    int number = 0;
    // The later the void, the more is left. At the lines, a voided header is written and the line
    // stays V. At the terms, the line becomes A and there is no header. At the payment, the goods
    // and their rounding line are both A under a header. At the buyer nothing has been written
    // yet.
    for (const Case& each : {Case{"lines", "lines", "V", "ANULADO"},
                             {"terms", "thanks", "A", std::nullopt},
                             {"payment", "payment", "AA", ""},
                             {"buyer", "buyer", "", std::nullopt}}) {
        SCOPED_TRACE(each.stage);
        cashier.voidsAt = each.stage;
        const DocumentKey key{"TICKAA", ++number};

        // A void at the payment still returns true, while one at an earlier step returns false.
        EXPECT_EQ(sell(), cashier.voidsAt == u"payment");

        EXPECT_EQ(cashier.steps.last(), each.lastStep);
        EXPECT_EQ(lineKindsOf(till, key), each.lines);
        const std::optional<SaleHeader> header = headerOf(till, key);
        EXPECT_EQ(header ? std::optional(header->observation) : std::nullopt, each.voidedHeaderSays);
    }
    // The two headers are those of the voids at the lines and at the payment.
    EXPECT_THAT(db.from(KVENTA).values(KVENTA.kvenstatus), ElementsAre(SaleStatus::Voided, SaleStatus::Voided));
    EXPECT_THAT(printer.documents, IsEmpty());
}

TEST_F(SalePipeline, TermsThatTakeTheSalePastWhatItsTotalsHoldVoidItBeforeAnythingIsWritten) {
    shop.product(102, "CAVIAR");
    shop.policy(seed::cashPolicy).offers(cashProfile, {.surcharge = 10});
    // 9.900.000.000,00, and 10.890.000.000,00 with the surcharge, past the 9.999.999.999,99 that a total holds.
    cashier.lines = SaleLines(11, {.product = 102, .price = 900'000'000, .vatRate = 0});
    cashier.buyer.quickSale = true;

    EXPECT_FALSE(sell());

    EXPECT_THAT(person.shown,
                ElementsAre("El importe de la línea, o el total de la venta con ella, pasa del máximo que se puede "
                            "registrar"));
    // The sale ends without a payment step, though the cashier is still thanked.
    EXPECT_THAT(cashier.steps, ElementsAre("buyer", "lines", "thanks"));
    EXPECT_EQ(lineKindsOf(till, ticket), "AAAAAAAAAAA");
    EXPECT_THAT(fiscalDocumentsOf(till, ticket), IsEmpty());
    // The lines keep a surcharge of 0: the terms were refused as a whole, not written for some
    // lines and then stopped.
    EXPECT_THAT(linesOf(till, ticket), testing::Each(testing::Field(&SaleLine::surcharge, 0)));
}

TEST_F(SalePipeline, ASaleWithoutLinesEndsInSilence) {
    cashier.lines.clear();
    // No message, no thanks and no void either: the cashier is just let go after the lines.
    EXPECT_FALSE(sell());
    EXPECT_THAT(cashier.steps, ElementsAre("buyer", "lines"));
}

TEST_F(SalePipeline, ATicketThatCannotBeInvoicedIsVoidedBeforeAnyPayment) {
    // Tickets can still be numbered but the fiscal document cannot, so the failure comes when the
    // ticket already exists.
    shop.withoutRanges("FCDOT");
    sell();
    EXPECT_THAT(person.shown, ElementsAre(numberingFailure));
    EXPECT_FALSE(cashier.steps.contains("payment"));
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);
    const std::vector<QString> trail = auditTrail(db);
    // Stops here if nothing was audited, since the next line reads the first entry.
    ASSERT_FALSE(trail.empty());
    EXPECT_EQ(trail[0], "Falla de numerador " + auditedDocument(ticket)) << "why, before the numbers given up";
}

TEST_F(SalePipeline, OnlyACashierMayGoBeyondTheCreditWindow) {
    shop.setting("prefpctaut", "10");
    cashier.buyer.creditWindow = 300;
    cashier.buyer.windowCeiling = 1000;
    cashier.voidsAt = "lines";
    sell();
    // The ceiling of 1000 lends its 10 percent, so 300 + 100 = 400 are available. A vendor stays
    // at the 300 of the window.
    EXPECT_EQ(cashier.entered.creditAvailable, 400);
    till.mode = TillMode::Vendor;
    sell();
    EXPECT_EQ(cashier.entered.creditAvailable, 300);
}

TEST_F(SalePipeline, AVendorsOrderWaitsUnroundedAndPrintsTwoSlips) {
    till.mode = TillMode::Vendor;
    // A line already voided stands first. The order's observation must skip it and take the
    // description of the first line that is really sold.
    cashier.lines.insert(cashier.lines.begin(), {.kind = LineKind::Voided, .product = seed::roundingProduct});

    EXPECT_TRUE(sell());

    // Credit is asked about and declined, so no terms follow; an order has no payment step at all.
    EXPECT_THAT(cashier.steps, ElementsAre("buyer", "lines", "credit?", "thanks"));
    const SaleHeader header = storedHeader(till, order);
    EXPECT_THAT(std::tie(header.status, header.observation, header.owner, header.stamp),
                FieldsAre(SaleStatus::OrderWaiting, "YERBA 1KG", DocumentKey{}, clock.now().addSecs(1)));
    // A and V are the two lines entered. There is no R, although the shop rounds to pesos.
    EXPECT_EQ(lineKindsOf(till, order), "AV");
    ASSERT_EQ(printer.documents.size(), 2);
    EXPECT_EQ(printer.documents[0].lines().last(), "CLIENTE");
    EXPECT_EQ(printer.documents[1].lines().last(), "EMPAQUE");
}

TEST_F(SalePipeline, TheMedicalServiceAsksForThePrescriptionAndPrintsOneSlip) {
    till.mode = TillMode::MedicalService;
    sell();
    // The doctor, patient and slip number given to askService() are appended to the buyer's own
    // text in padded columns.
    EXPECT_EQ(cashier.entered.buyer.info, " ANAMC    33 4123456      77");
    EXPECT_EQ(printer.documents.size(), 1);
}

// A till that stops once it has stored a vendor's order, before its printer put out both slips: the next login says
// that the order was stored and prints each slip left by the one rule, the original where it was never handed over, a
// copy where it may have come out, and none that came out. Nothing is remembered after it.
TEST_F(SalePipeline, AnOrdersSlipsAreCarriedThroughAStopEachByTheRule) {
    struct Case {
        const char* stopped;
        // Whether the till got as far as noting that the slips were handed to the printer. Once
        // noted they may have come out, so the next start labels them as copies.
        bool notes;
        int printedFirst;
        QString told;
        QStringList labels;
        std::vector<bool> copies;
    };
    const std::vector<Case> cases{
        {"before either was handed over", false, 0, "Se imprimen sus boletos.", {"CLIENTE", "EMPAQUE"}, {false, false}},
        {"once both were handed over",
         true,
         0,
         "Se imprimen copias de sus boletos, pues los originales pudieron haberse impreso.",
         {"CLIENTE", "EMPAQUE"},
         {true, true}},
        {"once the first came out", false, 1, "Se imprime el boleto que faltaba.", {"EMPAQUE"}, {false}},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stopped);
        const DocumentKey stored{"PEDIAA", ++number};
        KilledBeforeItPrinted killed(test.notes, test.printedFirst);
        stopsBeforeItPrints(killed, staff::cashier, TillMode::Vendor, [&](Till& stopping) {
            // The cashier is tied to the till that stops, not to the fixture's, which plays the
            // next start.
            Cashier vendor(stopping);
            ASSERT_TRUE(runSale(stopping, vendor));
        });
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to ask for it
        // here before going on.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(killed.documents.size(), test.printedFirst);
        // The order itself was stored before the stop, which is why the message tells the vendor
        // not to enter it again.
        ASSERT_EQ(statusOf(till, stored), SaleStatus::OrderWaiting);

        tellRememberedOrderSlips(till);
        EXPECT_THAT(person.shown,
                    ElementsAre("El programa se cerró antes de imprimir una orden.\n\nLa orden " +
                                documentName(stored) + " quedó registrada: no la ingrese otra vez. " + test.told));
        ASSERT_EQ(printer.documents.size(), test.labels.size());
        for (qsizetype n = 0; n < test.labels.size(); ++n) {
            const QString text = printer.documents[n].text();
            EXPECT_EQ(text.startsWith("COPIA"), test.copies[n]) << n;
            EXPECT_THAT(text, HasText("Referencia " + documentName(stored)));
            EXPECT_EQ(printer.documents[n].lines().last(), test.labels[n]);
        }
        EXPECT_THAT(recallOrderSlips(till), IsEmpty());
        // A second call prints nothing more, because the first one has forgotten the slips.
        tellRememberedOrderSlips(till); // once
        EXPECT_EQ(printer.documents.size(), test.labels.size());
    }
}

// The coupons of a ticket's win are remembered before the win's commit: a till killed before they came out tells at
// its next start that the prizes stand, and prints them, copies of those that may have come out.
TEST_F(SalePipeline, TheCouponsOfAWinAreCarriedThroughAStop) {
    settings.setLocals("TopeCupones", "10");
    shop.prizePromotion(1, PrizeKind::Coupons).from(100, 10); // 123 in all: 3 coupons
    int number = 0;
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "never handed over");
        const DocumentKey won{"TICKAA", ++number};
        KilledBeforeItPrinted killed(handedOver);
        stopsBeforeItPrints(killed, staff::cashier, TillMode::Cashier, [&](Till& stopping) {
            Cashier counter(stopping);
            // The ticket is left unpaid, and its prizes stand all the same.
            counter.payment = PaymentResult::LeftPending;
            ASSERT_TRUE(runSale(stopping, counter));
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_THAT(killed.documents, IsEmpty());

        tellRememberedCoupons(till);
        EXPECT_THAT(person.shown,
                    ElementsAre("El programa se cerró antes de imprimir los cupones de una venta.\n\nLos premios de la "
                                "venta " +
                                documentName(won) + " quedaron registrados. " +
                                (handedOver ? "Se imprimen copias de sus cupones, pues los originales pudieron "
                                              "haberse impreso."
                                            : "Se imprimen sus cupones.")));
        ASSERT_EQ(printer.documents.size(), 1);
        // The three coupons are pages of one document, and the copy mark below has to be on each
        // of them.
        ASSERT_EQ(printer.documents[0].pages.size(), 3);
        const QString text = printer.documents[0].text();
        EXPECT_EQ(text.count("COPIA"), handedOver ? 3 : 0);
        EXPECT_EQ(text.count("CUPON PROMOCION"), 3);
        EXPECT_THAT(text, HasText("Referencia TICKAA " + text::number(won.number, 7)));
        tellRememberedCoupons(till); // once
        EXPECT_EQ(printer.documents.size(), 1);
    }
}

// An order that a stop kept from being stored has no slips to print: its lines are told of as an unfinished sale's,
// and its slips are forgotten in silence.
TEST_F(SalePipeline, TheSlipsOfAnOrderThatWasNotStoredAreForgotten) {
    till.mode = TillMode::Vendor;
    // Throws at the first statement sent once the slips are remembered. That there is such a
    // statement shows that they are noted before the order is committed.
    db.observe([this](std::string_view) {
        if (!recallOrderSlips(till).empty())
            throw std::runtime_error("power cut"); // before the order's commit
    });
    EXPECT_THROW(sell(), std::runtime_error);
    // Taken off before going on: the slips are still remembered, so the next statement would throw
    // again.
    db.observe({});
    // The note of the slips outlives the order, so the next start must compare the two before it
    // prints.
    ASSERT_THAT(recallOrderSlips(till), testing::SizeIs(2));

    tellRememberedOrderSlips(till);
    EXPECT_THAT(person.shown, IsEmpty());
    EXPECT_THAT(printer.documents, IsEmpty());
    EXPECT_THAT(recallOrderSlips(till), IsEmpty());
}

} // namespace
} // namespace pos
