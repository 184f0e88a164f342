#include "tests/pos/main/stop_fixture.hpp"

using namespace tillor_tests;

namespace {

// A supervisor allows the sale at its payment to be voided. The trail names the void in its own transaction: after the
// permission, before each number that it gives up; and a void that stops half-way, as on a full disk or a kill, is
// taken back whole, the trail with it.
TEST_F(Tillor, TheTrailNamesAVoidWithTheVoidOrNotAtAll) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    auto stops = std::make_shared<bool>(true);
    program.body = [body = program.body, stops](Context& context) {
        auto granted = std::make_shared<bool>(false);
        context.db.observe([stops, granted](std::string_view sql) {
            const QString statement = statementOf(sql);
            *granted = *granted || statement.startsWith("insert into \"kaudto\""); // the permission's row
            if (*stops && *granted && statement.startsWith("update \"kventa1\""))  // the void's lines
                throw db::DiskFull("13", "database or disk is full");
        });
        return body(context);
    };
    const auto trail = [this] {
        QStringList texts;
        for (const QString& text : db.from(KAUDTO).orderBy(KAUDTO.kAudId).values(KAUDTO.kAudTexto))
            texts << text.trimmed();
        return texts;
    };

    SCOPED_TRACE("stopped inside the void");
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").press(F3);
    counter.authorise(pos::Permission::VoidSale, "SUPER", staff::password)
        .sees("El disco de la base de datos está lleno")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
    EXPECT_EQ(trail(), QStringList{"Anulación de venta"}) << "the permission was granted, and nothing was voided";

    SCOPED_TRACE("voided");
    *stops = false;
    db.from(KAUDTO).remove();
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
    startsOnTheServer();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("El programa se cerró sin terminar una venta")
        .reads("La venta TICKAA 1 no quedó confirmada: queda pendiente")
        .press(Enter);
    user.sees("Espera por nuevo cliente").press(F7).sees("Pago en caja");
    user.press(F3);
    counter.authorise(pos::Permission::VoidSale, "SUPER", staff::password).sees("Espera por nuevo cliente");
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Voided);
    const QStringList texts = trail();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"Anulación de venta", "Anula venta TICKAA       1"}));
    EXPECT_TRUE(texts[2].startsWith("Nro. anulado FCDOTAA")) << texts[2].toStdString();
    EXPECT_EQ(db.from(KAUDTO).where(KAUDTO.kAudTexto == "Anula venta TICKAA       1").value(KAUDTO.UsuaCod),
              staff::supervisor);
    user.press(Esc).sees(login).press(Esc).isDone();
}

// The same at a pending ticket picked up with F7: the box names the sale, which stays pending.
TEST_F(Tillor, AFullDiskAtAPickedUpSaleNamesTheSaleThatStaysPending) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    fillsTheDiskAtTheFirstPayment();
    opensASessionOnTheServer();
    const DocumentKey ticket =
        StoredSale(context, db.from(KSESION).value(KSESION.ksescod)).sells(100, 1, 100).pending();
    user.sees("Espera por nuevo cliente").press(F7);
    if (user.isAt("Levanta tickets pendientes"))
        user.press(Enter);
    user.sees("Pago en caja")
        .enters("50")
        .sees("El disco de la base de datos está lleno")
        .reads(QString("La venta %1 %2 queda pendiente").arg(ticket.type).arg(ticket.number))
        .doesNotRead("Lo que estaba a medio guardar se deshizo")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenstatus], SaleStatus::Pending);
}

// Esc in the products does what F10 does, as the keys' sheet says: the sale goes on to its payment, with what was
// passed, and F3 is the key that sells nothing.
TEST_F(Tillor, EscInTheProductsGoesOnToThePaymentAsF10) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(Esc).sees("Pago en caja").reads("122,00");
    EXPECT_TRUE(db.from(KVENTA1).key(QString("TICKAA"), 1).exists());
    user.walksAway();
}

// Another program holds the number range as the sale that the cashier leaves with Esc stores its only line, whose
// number it draws: she gives the wait up, and the wait screen that the sale has gone back to says what it always says
// behind the box that tells her so, and offers its keys.
TEST_F(Tillor, ALineGivenUpAtAWaitLeavesTheWaitScreenAsItIs) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer().sees("Espera por nuevo cliente");
    db::Database other(scratch.source());
    other.introduce("Noctar en SERVIDOR");
    std::optional<db::Transaction> held(std::in_place, other);
    std::ignore = other.from(VTIPSUC).forUpdate().all();
    counter.startQuickSale().scans("100").press(Esc);
    EXPECT_TRUE(user.strip().endsWith("Esc abandona la espera.")) << user.strip().toStdString();
    user.press(Esc).sees("Se dejó de esperar").reads("YERBA 1KG no se guardó y no está en la venta");
    const QStringList beneath = user.sight().beneath;
    EXPECT_THAT(beneath, Contains("Siguiente cliente..."));
    EXPECT_THAT(beneath, Not(Contains("Venta en proceso...")));
    EXPECT_THAT(beneath, Contains("F10 Nueva venta"));
    held.reset();
    user.press(Enter);
    EXPECT_THAT(user.sight().texts, Contains("Enter para comenzar una venta, F9 o Esc para salir"));
    EXPECT_THAT(user.sight().keys, Contains("Enter Nueva venta"));
    user.press(F9).sees(login).press(Esc).isDone();
}

// The till cannot write down in its folder what it is about to do, as on a full disk of its own: a sale whose number it
// cannot write down takes no line, and a confirmation that it cannot write down does not go ahead. It ends as on a full
// disk of the database, saying why and what became of the sale: pending, with its payment, for F7.
TEST_F(Tillor, WhatTheTillCannotWriteDownDoesNotGoAhead) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    const auto fills = [folder] { return QFile::remove(folder) && QFile::link("/dev/null/caja", folder); };
    const QString refused = "No se puede escribir en la carpeta en que el programa anota lo que hace: avise al técnico";

    SCOPED_TRACE("at the confirmation");
    opensASessionOnTheServer("statefolder=" + folder + '\n');
    counter.startQuickSale().scans("100").scans("100").sees(titles::console); // the first line is stored
    ASSERT_TRUE(fills());
    user.press(F10)
        .sees("Pago en caja")
        .enters("244")
        .sees(refused)
        .reads("La venta TICKAA 1 quedó pendiente, con los pagos ya tomados: al volver, levántela con F7 y termine de "
               "cobrarla.")
        .reads("Para el técnico: no se puede escribir")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
    EXPECT_TRUE(db.from(KPAGO).key(QString("TICKAA"), 1).exists());
    EXPECT_TRUE(db.from(KVENTA).where(KVENTA.KvenDigest != QString()).values(KVENTA.kvennro).empty())
        << "nothing was signed and stored";
    EXPECT_TRUE(printer.documents.empty());

    SCOPED_TRACE("at the first line");
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QFile::link("/dev/null/caja", folder));
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}}); // as the technician leaves it
    startsOnTheServer("statefolder=" + folder + '\n');
    if (testEngine() == tools::Engine::Postgres) // nor can it take the lock of its connection
        user.sees("El programa no puede saber si otro igual a él usa esta conexión")
            .reads("conexion-CAJA1.lock: no existe")
            .press(Enter);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente");
    counter.startQuickSale().scans("100").scans("100").sees(refused).reads("no quedó terminada").press(Enter).isDone();
    EXPECT_FALSE(db.from(KVENTA1).key(QString("TICKAA"), 2).exists())
        << "no line was stored for a sale that the till could not take back";
}

// A withdrawal that the till cannot write down before it records it, as on a full disk of its own, does not go ahead:
// the session holds nothing withdrawn, no slip comes out, and the till ends saying so, as it does for a sale.
TEST_F(Tillor, AWithdrawalThatCannotBeWrittenDownIsRefusedWithNothingStored) {
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    opensASessionOnTheServer("statefolder=" + folder + '\n');
    user.sees("Espera por nuevo cliente");
    ASSERT_TRUE(QFile::remove(folder) && QFile::link("/dev/null/caja", folder));
    user.press(F8);
    counter.authorise(pos::Permission::CashWithdrawal, "SUPER", staff::password)
        .sees("Retiro de efectivo")
        .press(Enter)
        .enters("50")
        .sees("No se puede escribir en la carpeta en que el programa anota lo que hace: avise al técnico")
        .reads("El retiro de $ 50,00 no quedó registrado: no retire el efectivo.")
        .reads("Para el técnico: no se puede escribir")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    const std::vector<db::Row> sessions = db.from(KSESION).where(KSESION.UsuaCod == staff::cashier).all();
    ASSERT_EQ(sessions.size(), 1U);
    EXPECT_EQ(sessions[0][KSESION.kSesRetMN], 0);
    EXPECT_TRUE(printer.documents.empty());
}

// The till's folder can no longer be written once the confirmation is remembered and sent: the till cannot note the
// voucher as handed to the printer, and holds it back rather than print one that its next start would print again as
// a second original. It says so over the sale's thanks, and the next start prints the voucher, once, as the original.
TEST_F(Tillor, AVoucherThatCannotBeNotedAsHandedOverIsPrintedAtTheNextStart) {
    const QTemporaryDir vouchers;
    const QString settings = sellsAsTheStateFolderFills(vouchers.path());
    leavesAfterTheThanks(
        user.sees("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. 1 (se imprimirá en cuanto el programa "
                  "pueda anotarlo): "
                  "no se puede escribir en la carpeta en que el programa anota lo que hace. La venta quedó cobrada: no "
                  "la cobre otra vez, y avise al técnico.")
            .reads("Para el técnico: no se puede escribir")
            .press(Enter));
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Confirmed);
    EXPECT_TRUE(QDir(vouchers.path()).entryList({"*Comprobante*.pdf"}).isEmpty());

    stateFolderHasRoom();
    toldKeptAndPrintedOnce(logsInAgainOn(settings).sees("El programa se cerró sin terminar una venta."),
                           vouchers.path());
}

// The till's folder is full as the voucher is to be noted, and has room again by the next sale: the voucher held back
// is printed then, before the new one, each once as the original, and the next start has nothing left to tell.
TEST_F(Tillor, AVoucherHeldBackIsPrintedOnceTheTillCanNoteIt) {
    const QTemporaryDir vouchers;
    const QString settings = sellsAsTheStateFolderFills(vouchers.path());
    user.sees("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. 1")
        .press(Enter)
        .sees("Espera por nuevo cliente");
    user.waits(2s).reads("Siguiente cliente");
    stateFolderHasRoom(); // before the next sale, which writes the state folder as it starts
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    leavesAfterTheThanks(user);
    QStringList printed = voucherTexts(vouchers.path());
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed.filter(QRegularExpression("^COPIA")).isEmpty());
    EXPECT_EQ(printed.filter(QRegularExpression("TICKAA 1\\b")).size(), 1);
    EXPECT_EQ(printed.filter(QRegularExpression("TICKAA 2\\b")).size(), 1);

    leaves(logsInAgainOn(settings));
    EXPECT_EQ(voucherTexts(vouchers.path()).size(), 2) << "nothing printed again";
}

// The printer tells from its own thread that a voucher could not be written, by a call that waits among the program's
// events for whoever runs them next: a command that paints its status, a statement that waits for the server, or, as
// here, the day's and the bench's cashiers between two steps. Wherever it arrives, the box waits until the till waits
// for the cashier, and stands over the thanks of the sale that was paid, not over its payment screen, which go on to
// the next customer in their time.
TEST_F(Tillor, AVoucherThatCannotBePrintedIsToldOverTheThanksOfItsSale) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer("pdffolder=/dev/null/impresos\n");
    user.display({1024, 768}); // so that the payment screen stays in sight as it closes
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    user.sees("No se pudo imprimir el comprobante ")
        .reads("(se imprimirá cuando el programa se inicie de nuevo)")
        .reads("no se puede escribir en la carpeta /dev/null/impresos: no existe");
    EXPECT_EQ(user.sight().behind, "");
    user.press(Enter)
        .sees("Espera por nuevo cliente")
        .reads("Gracias por su compra")
        .waits(2s)
        .reads("Siguiente cliente");
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Confirmed);
    user.press(Esc).sees(login).press(Esc).isDone();
}

// The voucher's folder could not be written: the till, ended as the cashier ends it, tells at its next start that the
// printer failed, not that it closed in the middle of a sale, and prints the voucher then, as the original that never
// came out.
TEST_F(Tillor, AVoucherThatThePrinterFailedOnIsToldAsSuchAtTheNextStart) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer("pdffolder=/dev/null/impresos\n");
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    leavesAfterTheThanks(user.sees("No se pudo imprimir el comprobante ").press(Enter));

    const QTemporaryDir vouchers;
    startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
    toldKeptAndPrintedOnce(identifies(counter, "CAJERA")
                               .press(F5)
                               .sees("La impresora no pudo imprimir los comprobantes de una venta.")
                               .doesNotRead("El programa se cerró"),
                           vouchers.path());
}

// The confirmation that the till could not find out about was kept: the cashier who logs in is told so, its voucher
// is printed, and the till forgets it.
TEST_F(UnansweredAtTheLastStart, AConfirmationThatWasKeptIsToldAndItsVoucherPrintedOnce) {
    sellsPending();
    pos::handOver(context, ticket);
    remembersItConfirmedAt(clock.now());
    logsInAndIsTold().reads("quedó confirmada y cobrada: no la cobre otra vez").press(Enter);
    user.sees("Creación de sesión de caja");
    EXPECT_EQ(printer.documents.size(), 1U);
    EXPECT_FALSE(remembersAny());
    user.walksAway();
}

// What else may have become of the sale: each is said, and nothing is printed.
TEST_F(UnansweredAtTheLastStart, ASaleThatWasNotKeptSaysWhatToDoAndPrintsNothing) {
    struct Case {
        const char* became;
        std::function<void()> happened;
        QString told;
    };
    const std::vector<Case> cases{
        {"pending", [] {}, "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7"},
        {"paid at another till later", [&] { pos::handOver(context, ticket); },
         "no quedó confirmada entonces, pero se cobró después: no la cobre otra vez"},
        {"voided",
         [&] {
             db.from(KVENTA).key(ticket.type, ticket.number).update({{KVENTA.kvenstatus, SaleStatus::Voided}});
         },
         "no quedó confirmada, y ya no está pendiente: si el cliente no la pagó, pase sus artículos de nuevo"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.became);
        sellsPending();
        remembersItConfirmedAt(clock.now().addSecs(-60));
        test.happened();
        logsInAndIsTold().reads(test.told).press(Enter);
        goesOnAndLeaves();
        EXPECT_TRUE(printer.documents.empty());
        EXPECT_FALSE(remembersAny());
    }
}

// What the till wrote of a confirmation was cut short in the middle of a voucher's digest, as a power cut may leave the
// file: the sale is confirmed, and the line that would say by which confirmation cannot be read. The cashier is told
// that it is paid and that it is not known whether its vouchers came out, and copies of what was signed are printed.
// A voucher that the till had handed to the printer before it stopped is printed again as a copy, never as a second
// original. A file written again after it was read cut short still says so, for a till stopped again as it prints.
TEST_F(UnansweredAtTheLastStart, AVoucherThatMayHaveComeOutIsPrintedAgainAsACopy) {
    struct Case {
        const char* written;
        const char* sale;    ///< what the sale's line says after its stamp
        const char* voucher; ///< what the voucher's line says after its name, to its end or where it was cut
        QString told;
    };
    const QString unknown = "está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado, y no "
                            "se sabe si sus comprobantes se imprimieron: se imprimen copias de los que se firmaron.";
    const std::vector<Case> cases{
        {"cut in a digest", "", " 5mP0cX", unknown},
        {"handed to the printer", "", " 5mP0cXq9Rw2 enviado\n",
         "quedó confirmada y cobrada: no la cobre otra vez. Se imprime una copia de su comprobante, pues el original "
         "pudo haberse impreso."},
        {"written again after it was read cut short, and stopped while it printed", " cortada", " - enviado\n",
         unknown},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.written);
        sellsPending();
        printer.documents.clear();
        pos::handOver(context, ticket);
        db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
        QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
        const QString written = "venta " + pos::documentName(ticket) + " -" + test.sale + "\ncomprobante " +
                                pos::documentName(documents[0]) + test.voucher;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(written.toUtf8()) > 0);
        file.close();
        logsInAndIsTold("El programa se cerró sin terminar una venta").reads(test.told).press(Enter);
        goesOnAndLeaves();
        ASSERT_EQ(printer.documents.size(), 1U);
        EXPECT_THAT(printer.documents[0].lines().mid(0, 2),
                    ElementsAre("COPIA", "El original pudo haberse impreso antes"));
        EXPECT_FALSE(remembersAny());
    }
}

/// A view of a folder that nobody can write, not even the system's administrator, as a disk mounted read-only is.
class ReadOnlyView {
public:
    explicit ReadOnlyView(const QString& folder) : path_(view_.path()) {
        const QByteArray from = QFile::encodeName(folder);
        const QByteArray to = QFile::encodeName(path_);
        mounted_ = ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0;
        readOnly_ =
            mounted_ && ::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;
    ~ReadOnlyView() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    /// False where this process may not mount.
    [[nodiscard]] bool isReadOnly() const { return readOnly_; }
    [[nodiscard]] const QString& path() const { return path_; }

private:
    QTemporaryDir view_;
    QString path_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// The login prints again the voucher of a kept sale that the till had handed to the printer when it stopped, but its
// folder is read-only: the till cannot note that it prints it, nor forget it once printed, so it prints nothing and
// says why, rather than print a copy at every start. Once the folder can be written, the next start prints the copy,
// once.
TEST_F(UnansweredAtTheLastStart, AReprintThatCouldNotBeForgottenIsNotPrintedAtEveryStart) {
    const ReadOnlyView readOnly(state.path());
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "a read-only folder takes a mount, which this user may not make";
    sellsPending();
    pos::handOver(context, ticket);
    db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
    ASSERT_TRUE(pos::rememberConfirmation(pos::confirmationsFile(context),
                                          {ticket, {}, {{documents[0], "5mP0cXq9Rw2", true}}}));
    const QTemporaryDir vouchers;
    const auto logsIn = [&](const QString& folder) -> ScriptedOperator& {
        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheServer("statefolder=" + folder + "\npdffolder=" + vouchers.path() + '\n');
        if (folder == readOnly.path() && testEngine() == tools::Engine::Postgres) // nor can it lock its connection
            user.sees("El programa no puede saber si otro igual a él usa esta conexión")
                .reads("conexion-CAJA1.lock: es de sólo lectura")
                .press(Enter);
        return identifies(counter, "CAJERA").press(F5);
    };

    ScriptedOperator& told = logsIn(readOnly.path())
                                 .sees("El programa se cerró sin terminar una venta")
                                 .reads("quedó confirmada y cobrada: no la cobre otra vez")
                                 .press(Enter);
    waitsForABox();
    told.sees(QString("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. %1").arg(documents[0].number))
        .reads("no se puede escribir en la carpeta en que el programa anota lo que hace")
        .press(Enter);
    goesOnAndLeaves();
    EXPECT_TRUE(voucherTexts(vouchers.path()).isEmpty());
    EXPECT_TRUE(remembersAny());

    logsIn(state.path()).sees("El programa se cerró sin terminar una venta").press(Enter);
    goesOnAndLeaves();
    ASSERT_EQ(voucherTexts(vouchers.path()).size(), 1);
    EXPECT_TRUE(voucherTexts(vouchers.path())[0].startsWith("COPIA"));
    EXPECT_FALSE(remembersAny());
    logsIn(state.path());
    goesOnAndLeaves();
    EXPECT_EQ(voucherTexts(vouchers.path()).size(), 1) << "once";
}

// Whoever else may write in the till's folder writes a note of a sale that the till confirmed long ago, whose voucher
// came out then, with no signature for it or with one of his own making, and names another sale's document beside it:
// what the note says is held against what the database says of the sale. Nothing in it proves that the voucher never
// came out, and it is printed as a copy, or not at all when the note names a signature that the sale does not hold;
// what is no document of the sale is told and never printed.
TEST_F(UnansweredAtTheLastStart, AForgedNoteIsHeldAgainstTheDatabaseAndPrintsNoOriginal) {
    sellsPending();
    const DocumentKey anothersTicket = ticket;
    const DocumentKey anothers = documents[0];
    sellsPending();
    pos::handOver(context, ticket);
    const DocumentKey own = documents[0];
    db.from(KVENTA).key(own.type, own.number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
    ASSERT_NE(anothersTicket, ticket);
    struct Case {
        const char* forged;
        const char* digest;
        QString told;
        bool printsACopy;
    };
    const std::vector<Case> cases{
        {"with no signature", "-",
         "está cobrada: no la cobre otra vez. Nada de lo que el programa anotó de ella prueba que sus comprobantes no "
         "se imprimieron: se imprimen copias.",
         true},
        {"with a signature of his own", "Zq81bWx0Tt5",
         "no quedó confirmada entonces, pero se cobró después: no la cobre otra vez", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.forged);
        QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
        const QByteArray text = ("venta " + pos::documentName(ticket) + " -\ncomprobante " + pos::documentName(own) +
                                 ' ' + test.digest + "\ncomprobante " + pos::documentName(anothers) + " -\n")
                                    .toUtf8();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        printer.documents.clear();
        logsInAndIsTold("El programa se cerró sin terminar una venta").reads(test.told).press(Enter);
        if (test.printsACopy)
            user.sees("Lo que el programa anotó de la venta " + pos::documentName(ticket) +
                      " nombra comprobantes que no son suyos o no están confirmados (" + pos::documentName(anothers) +
                      "): no se imprimen.")
                .press(Enter);
        goesOnAndLeaves();
        if (test.printsACopy) {
            ASSERT_EQ(printer.documents.size(), 1U);
            EXPECT_THAT(printer.documents[0].lines().mid(0, 2),
                        ElementsAre("COPIA", "El original pudo haberse impreso antes"));
            EXPECT_THAT(printer.documents[0].lines(), Contains(HasText("Transacción " + pos::documentName(ticket))));
        } else {
            EXPECT_TRUE(printer.documents.empty());
        }
        EXPECT_FALSE(remembersAny());
    }
}

// What the till wrote of the confirmation of a sale that it kept was cut short before anything of it was whole, in the
// name of its ticket or before its first word, or the file was left empty: the file is there, so a confirmation was
// under way. The sale that this till confirmed last, of a name that begins as what is left, is told as paid with
// vouchers that may or may not have come out, and copies of what was signed are printed.
TEST_F(UnansweredAtTheLastStart, AFileWithNothingWholeInItIsToldAsUnknownAndPrintsCopies) {
    struct Case {
        const char* written;
        std::function<QString()> content;
    };
    const std::vector<Case> cases{
        {"cut after the ticket's name", [&] { return "venta " + pos::documentName(ticket); }},
        {"cut in the ticket's name", [&] { return "venta " + pos::documentName(ticket).chopped(1); }},
        {"cut in its first word", [] { return QString("ven"); }},
        {"left empty", [] { return QString(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.written);
        confirmsAndLogsInOnAFileCutTo(test.content);
        ASSERT_EQ(printer.documents.size(), 1U);
        EXPECT_THAT(printer.documents[0].lines().mid(0, 2),
                    ElementsAre("COPIA", "El original pudo haberse impreso antes"));
        EXPECT_FALSE(remembersAny());
    }
}

// The same, in the morning of a shop whose history this till stamped ahead of the clock, as the demo's was, or as a
// clock that once ran ahead stamps: a sale stamped later than any confirmation could have stamped it by now is not
// the one that the file was cut in, and the copies are of what the till confirmed last.
TEST_F(UnansweredAtTheLastStart, AFileCutShortIsNotPinnedOnASaleStampedAheadOfTheClock) {
    sellsPending();
    const DocumentKey stampedAhead = ticket;
    pos::handOver(context, stampedAhead);
    db.from(KVENTA)
        .key(stampedAhead.type, stampedAhead.number)
        .update({{KVENTA.kvenTimeSt, clock.now().addSecs(7200)}});
    for (const QString& written : {QString("venta TICKAA"), QString()}) {
        SCOPED_TRACE(written.toStdString());
        confirmsAndLogsInOnAFileCutTo([written] { return written; });
        ASSERT_EQ(printer.documents.size(), 1U);
        EXPECT_THAT(printer.documents[0].lines(), Contains(HasText("Transacción " + pos::documentName(ticket))));
        EXPECT_FALSE(remembersAny());
    }
}

// The file was cut short in the line of a second confirmation: the first one, written whole, is told as what it was,
// and its voucher printed as the original; the second, whose name was cut, is told as paid with vouchers that may
// have come out, and copies of what it signed are printed.
TEST_F(UnansweredAtTheLastStart, ACutInTheSecondSaleLeavesTheFirstWholeAndTellsOfBoth) {
    sellsPending();
    const DocumentKey first = ticket;
    const DocumentKey firstVoucher = documents[0];
    pos::handOver(context, first);
    db.from(KVENTA).key(firstVoucher.type, firstVoucher.number).update({{KVENTA.KvenDigest, "Ha41sZc0"}});
    sellsPending();
    pos::handOver(context, ticket);
    db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
    QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
    const QString written = "venta " + pos::documentName(first) + " -\ncomprobante " + pos::documentName(firstVoucher) +
                            " Ha41sZc0Pq7\nventa " + pos::documentName(ticket);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(written.toUtf8()) > 0);
    file.close();
    starts(counter);
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("El programa se cerró sin terminar 2 ventas.")
        .reads(pos::documentName(ticket) + " está cobrada: no la cobre otra vez. Lo que el programa anotó de ella "
                                           "quedó cortado")
        .reads(pos::documentName(first) +
               " quedó confirmada y cobrada: no la cobre otra vez. Se imprime su comprobante.")
        .press(Enter);
    goesOnAndLeaves();
    ASSERT_EQ(printer.documents.size(), 2U);
    EXPECT_THAT(printer.documents[0].lines().mid(0, 2), ElementsAre("COPIA", "El original pudo haberse impreso antes"));
    EXPECT_THAT(printer.documents[1].lines(), Not(Contains("COPIA")));
    EXPECT_FALSE(remembersAny());
}

// The server ends the till's connection as the login finds out what became of the sale that the till remembers: the
// till ends naming that sale, which it still remembers for its next start.
TEST_F(UnansweredAtTheLastStart, AConnectionLostAsTheLoginFindsOutNamesTheSale) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection is lost";
    sellsPending();
    pos::handOver(context, ticket);
    remembersItConfirmedAt(clock.now());
    program.body = [this, body = program.body](Context& running) {
        auto signedIn = std::make_shared<bool>(false);
        running.db.observe([this, signedIn](std::string_view sql) {
            const QString statement = statementOf(sql);
            // The first read of a sale once the cashier is signed in is the login's, of the sale that it remembers.
            *signedIn = *signedIn || statement.startsWith("update \"login\"");
            if (*signedIn && statement.startsWith("select \"kventa\"")) {
                *signedIn = false;
                db::Database other(scratch.source());
                terminateTheTill(other);
            }
        });
        return body(running);
    };
    startsOnTheServer();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1, que el programa dejó sin terminar la última vez, sigue anotada: cuando se inicie de "
               "nuevo dirá qué fue de ella.")
        .doesNotRead("Lo que estaba a medio guardar se deshizo")
        .press(Enter)
        .isDone();
    EXPECT_TRUE(remembersAny());
}

/// A printer that hears of the first voucher and never prints it, as a till killed once its confirmation has committed.
class StoppedAtThePrinter final : public report::Printer {
public:
    explicit StoppedAtThePrinter(const Channel& test) : test_(test) {}
    std::optional<QString> print(const report::Document& /*document*/, const QString& /*printerName*/) override {
        return std::nullopt;
    }
    void printLater(const report::Document& /*document*/, const Failed& /*failed*/, const Watch& /*watch*/) override {
        test_.send("committed");
        test_.receive(); // until the test kills it
    }

private:
    const Channel& test_;
};

// The till is killed once the commit that confirms the sale is on the disk, as it hands the voucher to the printer,
// which has not yet taken it: the sale was remembered before that commit, so the next login tells the cashier that it
// was paid, not to charge it again, and prints its voucher, once, as the original that never came out. Killed while
// the payment screen waits for the key, the sale is pending, and the login says so, with its payments, whether the
// till had signed its documents and remembered its confirmation by then or not.
TEST_F(UnansweredAtTheLastStart, ATillKilledAroundItsConfirmationIsToldOfItAndPrintsWhatItDidNot) {
    struct Case {
        const char* killed;
        pos::PaymentResult paid;
        bool signedFirst;
        QString heading;
        QString told;
        qsizetype printed;
        SaleStatus status;
    };
    const std::vector<Case> cases{
        {"as it hands the voucher to the printer", pos::PaymentResult::Paid, true,
         "El programa se cerró sin terminar una venta",
         "quedó confirmada y cobrada: no la cobre otra vez. Se imprime su comprobante.", 1, SaleStatus::Confirmed},
        {"at the payment screen", pos::PaymentResult::LeftPending, true, "El programa se cerró sin terminar una venta",
         "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7", 0, SaleStatus::Pending},
        {"at the payment screen, before it signed", pos::PaymentResult::LeftPending, false,
         "El programa se cerró sin terminar una venta",
         "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7", 0, SaleStatus::Pending},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        printer.documents.clear();
        ChildProcess till([&](const Channel& channel) {
            db::Database own(scratch.source());
            RecordingOperator nobody(own);
            StoppedAtThePrinter stopped(channel);
            pos::Till mine(Context{own, clock, settings, nobody, stopped, random, "CAJA1"});
            mine.branch = seed::mainBranch;
            mine.user = staff::supervisor;
            mine.mode = TillMode::Cashier;
            mine.session = session;
            std::ignore = pos::rememberUnfinished(mine, {ticket, session}); // as the entry of its lines left it
            pos::settlePayment(mine, ticket, session, pos::Printing::VouchersAndAcknowledgment,
                               [&](const std::function<void()>& meanwhile) {
                                   if (test.signedFirst)
                                       meanwhile();
                                   if (test.paid != pos::PaymentResult::Paid) {
                                       channel.send("paying");
                                       channel.receive();
                                   }
                                   return test.paid;
                               });
        });
        EXPECT_EQ(till.receive(), test.paid == pos::PaymentResult::Paid ? "committed" : "paying");
        till.kill();
        EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenstatus], test.status);
        EXPECT_TRUE(printer.documents.empty());

        logsInAndIsTold(test.heading).reads(test.told).press(Enter);
        if (user.isAt("Creación de sesión de caja"))
            user.sees("Creación de sesión de caja").press(Esc);
        user.sees("Espera por nuevo cliente").press(Esc).sees(login);
        ASSERT_EQ(printer.documents.size(), test.printed);
        for (const report::Document& printed : printer.documents)
            EXPECT_THAT(printed.lines(), Not(Contains("COPIA"))) << "nothing came out before";
        EXPECT_FALSE(remembersAny());
        identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc);
        user.isDone();
        EXPECT_EQ(printer.documents.size(), test.printed) << "once";
    }
}

// The till is killed as its printer writes the voucher into the print folder: just before the file takes its name,
// once the till has noted the voucher as handed over, and just after, before the till has forgotten it. The next
// login looks in the folder for the file that the note names: it prints the original when the file never came out,
// and a copy when it did, so that the customer holds one original and never only a copy. A copy that did not come
// out in turn, its till killed as it handed it over or its printer failing, leaves the original as out: the start
// after prints a copy again, never a second original. A folder emptied since, by a clean-up or a spooler that takes
// what it is given, cannot tell that the file never came out, and the voucher is printed as a copy; so does one that
// lost only the voucher's file, to a spooler that takes every new file, though it holds what it held before.
TEST_F(UnansweredAtTheLastStart, TheLoginLooksInThePrintFolderBeforeItPrintsACopy) {
    enum class ThenItsCopy { IsPrinted, IsKilledAsItIsHandedOver, FailsAtThePrinter };
    struct Case : KilledAtThePrinter {
        ThenItsCopy then;
        bool folderEmptied = false;
        bool takenAway = false; ///< the voucher's file alone
    };
    const std::vector<Case> cases{
        {{"as its file is about to be named", PrinterStoppedAt::Moment::Naming, false}, ThenItsCopy::IsPrinted},
        {{"once its file is named", PrinterStoppedAt::Moment::Printed, true}, ThenItsCopy::IsPrinted},
        {{"once its file is named, and again as its copy's is about to be", PrinterStoppedAt::Moment::Printed, true},
         ThenItsCopy::IsKilledAsItIsHandedOver},
        {{"once its file is named, and its copy fails", PrinterStoppedAt::Moment::Printed, true},
         ThenItsCopy::FailsAtThePrinter},
        {{"once its file is named, and the folder emptied", PrinterStoppedAt::Moment::Printed, true},
         ThenItsCopy::IsPrinted,
         true},
        {{"as its file is about to be named, and the folder emptied", PrinterStoppedAt::Moment::Naming, false},
         ThenItsCopy::IsPrinted,
         true},
        {{"once its file is named, and that file taken away", PrinterStoppedAt::Moment::Printed, true},
         ThenItsCopy::IsPrinted,
         false,
         true},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        const QTemporaryDir vouchers;
        settings.setLocals("pdffolder", vouchers.path());
        // What the till printed before, as a shop's folder holds it.
        QFile earlier(QDir(vouchers.path()).filePath("20260315-180000-Cierre.pdf"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("%PDF-1.4") > 0);
        earlier.close();
        killedPayingAt(session, test.moment);
        ASSERT_EQ(voucherTexts(vouchers.path()).size(), test.cameOut ? 1 : 0);
        QString heading = "El programa se cerró sin terminar una venta.";
        if (test.then == ThenItsCopy::IsKilledAsItIsHandedOver) {
            killedAtThePrinter(session, PrinterStoppedAt::Moment::Naming, pos::tellRememberedConfirmations);
        } else if (test.then == ThenItsCopy::FailsAtThePrinter) {
            settings.setLocals("pdffolder", "");
            ScriptedOperator& told = logsInPrintingInto("/dev/null/impresos").sees(heading).press(Enter);
            waitsForABox();
            told.sees(QString("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. %1").arg(documents[0].number))
                .press(Enter);
            goesOnAndLeaves();
            heading = "La impresora no pudo imprimir los comprobantes de una venta.";
        }
        settings.setLocals("pdffolder", "");
        ASSERT_EQ(voucherTexts(vouchers.path()).size(), test.cameOut ? 1 : 0) << "no copy came out";
        const bool copied = test.cameOut || test.folderEmptied;
        if (test.folderEmptied) {
            ASSERT_TRUE(QDir(vouchers.path()).removeRecursively() && QDir().mkpath(vouchers.path()));
        }
        for (const QString& name : QDir(vouchers.path()).entryList({"*Comprobante*.pdf"})) {
            if (test.takenAway) {
                ASSERT_TRUE(QFile::remove(QDir(vouchers.path()).filePath(name)));
            }
        }

        logsInPrintingInto(vouchers.path())
            .sees(heading)
            .reads(pos::documentName(ticket) + " quedó confirmada y cobrada: no la cobre otra vez. " +
                   (copied ? "Se imprime una copia de su comprobante, pues el original pudo haberse impreso."
                           : "Se imprime su comprobante."))
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), test.cameOut && !test.folderEmptied && !test.takenAway ? 2 : 1);
        EXPECT_EQ(printed.filter(QRegularExpression("^COPIA")).size(), copied ? 1 : 0);
        EXPECT_FALSE(remembersAny());
    }
}

} // namespace
