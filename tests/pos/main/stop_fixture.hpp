#pragma once

#include "tests/pos/main/tillor_fixture.hpp"

/// What the tests of a till stopped in the middle of a sale share: a sale that it was confirming, and a printer that
/// stops where the test says.
namespace tillor_tests {

/// The printer of the workstation, which stops where the test says, until the test kills the till: as it is given a
/// document, before the till has noted it as handed over; as it is about to name the document's file, once the till has
/// noted it; once the file is named, before the till has forgotten the document; or once a print queue refused it for
/// now, and what the till noted of it is withdrawn.
class PrinterStoppedAt final : public report::Printer {
public:
    enum class Moment { Given, Naming, Printed, Refused };

    PrinterStoppedAt(const Channel& test, const Settings& settings, const Clock& clock, Moment moment)
        : test_(test), printer_(settings, clock), moment_(moment) {}
    std::optional<QString> print(const report::Document& document, const QString& printerName) override {
        return printer_.print(document, printerName);
    }
    void printLater(const report::Document& document, const Failed& failed, const Watch& watch) override {
        stopsAt(Moment::Given);
        printer_.printLater(document, failed,
                            {.handing =
                                 [this, watch](const QString& job) {
                                     std::optional<QString> refused = watch.handing(job);
                                     stopsAt(Moment::Naming);
                                     return refused;
                                 },
                             .refusedForNow =
                                 [this, watch] {
                                     if (watch.refusedForNow)
                                         watch.refusedForNow();
                                     stopsAt(Moment::Refused);
                                 },
                             .printed =
                                 [this, watch] {
                                     stopsAt(Moment::Printed);
                                     watch.printed();
                                 }});
    }

private:
    void stopsAt(Moment moment) const {
        if (moment != moment_)
            return;
        test_.send("stopped");
        test_.receive(); // until the test kills it
    }

    const Channel& test_;
    report::WorkstationPrinter printer_;
    Moment moment_;
};

/// A case of a till killed at its printer: where it is killed, and whether the document came out by then.
struct KilledAtThePrinter {
    const char* killed; ///< said of the case
    PrinterStoppedAt::Moment moment;
    bool cameOut;
};

/// The till killed on either side of handing a voucher to a print queue: once the queue has its job, and as it is
/// about to hand it over, once it noted it.
inline const std::vector<KilledAtThePrinter> killedAroundTheHandOver{
    {"once the queue has its job", PrinterStoppedAt::Moment::Printed, true},
    {"as it is about to hand its job over", PrinterStoppedAt::Moment::Naming, false},
};

/// A paper that the till prints of what it stored, as the next login tells it and prints it again.
struct PaperOfAStore {
    QString files;    ///< the pattern of its files in the print folder
    QString heading;  ///< the first line of what the login says of it
    QString stored;   ///< the line that says what was stored, so that nobody enters it again
    QString copy;     ///< what it says then, where the paper may have come out
    QString original; ///< where it never came out
    QString named;    ///< what each printout of it names
};

/// A ticket of 122 in today's session of the supervisor, whose confirmation this till remembers as unanswered.
class UnansweredAtTheLastStart : public Tillor {
protected:
    UnansweredAtTheLastStart() { shop.product(100, "YERBA 1KG").price("100.00").vat(22); }

    /// The ticket, pending with its payment, and its one fiscal document.
    void sellsPending() {
        ticket = StoredSale(counter.till, shop.session(staff::supervisor, today).key())
                     .sells(100, 1, 100)
                     .paid(paper::cash, 122)
                     .pending();
        documents = fiscalDocumentsOf(context, ticket);
        ASSERT_EQ(documents.size(), 1U);
    }

    void remembersItConfirmedAt(const QDateTime& stamp) {
        std::vector<pos::VoucherToPrint> vouchers;
        for (const DocumentKey& document : documents)
            vouchers.push_back({document, {}});
        ASSERT_TRUE(pos::rememberConfirmation(pos::confirmationsFile(context), {ticket, stamp, vouchers}));
    }

    [[nodiscard]] bool remembersAny() const {
        return !pos::recallConfirmations(pos::confirmationsFile(context)).empty();
    }

    /// The cashier logs in and reads what became of the sale.
    ScriptedOperator&
    logsInAndIsTold(const QString& heading = "El programa terminó sin saber si una venta quedó confirmada") {
        starts(counter);
        return identifies(counter, "CAJERA")
            .press(F5)
            .sees(heading)
            .reads(QString("La venta %1 %2").arg(ticket.type).arg(ticket.number));
    }

    /// The till at CAJA1, in a process of its own on the printer of the workstation, does `does` until that printer
    /// stops at the moment; then it is killed.
    void killedAtThePrinter(const QString& session, PrinterStoppedAt::Moment moment,
                            const std::function<void(pos::Till&)>& does) {
        ChildProcess till([&](const Channel& channel) {
            db::Database own(scratch.source());
            RecordingOperator nobody(own);
            PrinterStoppedAt stopped(channel, settings, clock, moment);
            pos::Till mine(Context{own, clock, settings, nobody, stopped, random, "CAJA1"});
            mine.branch = seed::mainBranch;
            mine.user = staff::supervisor;
            mine.mode = TillMode::Cashier;
            mine.session = session;
            does(mine);
            channel.receive();
        });
        EXPECT_EQ(till.receive(), "stopped");
        till.kill();
    }

    /// The till at CAJA1 settles the ticket as paid, and is killed where its printer stops.
    void killedPayingAt(const QString& session, PrinterStoppedAt::Moment moment) {
        killedAtThePrinter(session, moment, [&](pos::Till& mine) {
            pos::settlePayment(mine, ticket, session, pos::Printing::VouchersAndAcknowledgment,
                               [](const std::function<void()>& meanwhile) {
                                   meanwhile();
                                   return pos::PaymentResult::Paid;
                               });
        });
    }

    /// The cashier logs in again at CAJA1, which prints into the folder.
    ScriptedOperator& logsInPrintingInto(const QString& folder) {
        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheServer("pdffolder=" + folder + '\n');
        return identifies(counter, "CAJERA").press(F5);
    }

    /// A ticket of the supervisor's session that this till confirmed a minute after the last, signed, whose
    /// confirmation the till remembers in a file that holds only what `written` gives once it is sold, as a power cut
    /// may leave it: the cashier logs in, is told that the sale is paid and that what the program wrote of it was cut
    /// short, and leaves. What was printed meanwhile is in `printer`.
    void confirmsAndLogsInOnAFileCutTo(const std::function<QString()>& written) {
        clock.set(clock.now().addSecs(60));
        sellsPending();
        printer.documents.clear();
        pos::handOver(context, ticket);
        db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
        QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
        const QByteArray text = written().toUtf8();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        logsInAndIsTold("El programa se cerró sin terminar una venta")
            .reads("está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado")
            .press(Enter);
        goesOnAndLeaves();
        EXPECT_FALSE(file.exists());
    }

    /// The till is killed at its printer as `test` says, printing into `folder`, once `stores` has stored what the
    /// paper is printed of. The next login says so, and prints it by the one rule: the original where it never came
    /// out, a copy headed so where it did. Then `forgotten` holds, and another login prints nothing more.
    void killedAtItsPaperAndToldAtTheNextLogin(const KilledAtThePrinter& test, const QString& session,
                                               const QString& folder, const PaperOfAStore& paper,
                                               const std::function<void(pos::Till&)>& stores,
                                               const std::function<bool()>& forgotten) {
        const auto texts = [&] { return printedTexts(folder, paper.files); };
        settings.setLocals("pdffolder", folder);
        killedAtThePrinter(session, test.moment, stores);
        settings.setLocals("pdffolder", "");
        ASSERT_EQ(texts().size(), test.cameOut ? 1 : 0);

        logsInPrintingInto(folder)
            .sees(paper.heading)
            .reads(paper.stored)
            .reads(test.cameOut ? paper.copy : paper.original)
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = texts();
        ASSERT_EQ(printed.size(), test.cameOut ? 2 : 1);
        EXPECT_EQ(printed.filter(QRegularExpression("^COPIA\\s+El original pudo haberse impreso antes")).size(),
                  test.cameOut ? 1 : 0);
        EXPECT_EQ(printed.filter(paper.named).size(), printed.size()) << "each a printout of " << paper.named;
        EXPECT_TRUE(forgotten());

        leaves(logsInPrintingInto(folder));
        EXPECT_EQ(texts().size(), printed.size()) << "once";
    }

    /// Past what the login told, on to the next customer, and out of the program.
    void goesOnAndLeaves() {
        if (user.isAt("Creación de sesión de caja"))
            user.sees("Creación de sesión de caja").press(Esc);
        leaves(user);
    }

    DocumentKey ticket;
    std::vector<DocumentKey> documents;
};

} // namespace tillor_tests
