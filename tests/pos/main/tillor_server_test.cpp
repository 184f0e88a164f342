#include "tests/pos/main/tillor_fixture.hpp"

using namespace tillor_tests;

namespace {

// The server drops the till's connection while a sale is in hand: the cashier reads in Spanish what became of the sale
// and what to do, with the server's text beneath for the technician, and the till ends as after any error of the
// database, without a destructor that throws on the dead connection.
TEST_F(Tillor, ADroppedConnectionSaysWhatBecameOfTheSaleAndEndsWithoutACrash) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100");
    terminateTheTill(db);
    user.scans("100")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta en curso no quedó terminada: al volver, pase sus artículos de nuevo")
        .reads("Para el técnico: error")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// A drop while the cashier scans leaves the lines stored so far with no header. Once she has logged in again, the till
// voids that sale, as its console's void does, and tells her: none of its lines counts anywhere, and none is lost.
TEST_F(Tillor, TheLinesThatADropLeftWithNoHeaderAreVoidedAtTheNextLogin) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").scans("100").scans("100");
    terminateTheTill(db);
    user.scans("100").sees("Se perdió la conexión con la base de datos").reads("La venta TICKAA 1 no quedó terminada");
    user.press(Enter).isDone();
    ASSERT_EQ(lineKindsOf(context, {"TICKAA", 1}), "VV");
    ASSERT_FALSE(db.find(KVENTA, QString("TICKAA"), 1));

    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).answers("Hay un usuario registrado en este puesto", Answer::Ok);
    user.sees("El programa se cerró mientras se pasaban los artículos de una venta")
        .reads("La venta TICKAA 1 quedó sin terminar y se anuló: pase sus artículos de nuevo");
    const pos::SaleHeader voided = storedHeader(context, {"TICKAA", 1});
    EXPECT_EQ(voided.status, SaleStatus::Voided);
    EXPECT_EQ(voided.observation, "ANULADO");
    EXPECT_EQ(voided.session, db.from(KSESION).value(KSESION.ksescod));
    EXPECT_EQ(lineKindsOf(context, {"TICKAA", 1}), "VV");
    // Killed before she read it, the till tells it again at its next start, and then no more.
    user.walksAway();
    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).answers("Hay un usuario registrado en este puesto", Answer::Ok);
    user.acknowledges("La venta TICKAA 1 quedó sin terminar y se anuló").sees("Espera por nuevo cliente").press(Esc);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc);
    user.walksAway();
    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc).isDone();
}

TEST_F(Tillor, ADropAtThePaymentSaysTheSaleIsPendingForF7) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    terminateTheTill(db);
    user.enters("50")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quedó pendiente: al volver, levántela con F7 y cobre lo que falte.")
        .reads("Para el técnico")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
}

TEST_F(Tillor, AFullDiskAtThePaymentSaysSoAndThatTheSaleIsPendingForF7) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    fillsTheDiskAtTheFirstPayment();
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    user.enters("50")
        .sees("El disco de la base de datos está lleno: avise al técnico y, cuando haya lugar, inicie el programa")
        .reads("La venta TICKAA 1 quedó pendiente, sin ningún pago guardado: al volver, levántela con F7 y cóbrela.")
        .reads("Para el técnico: error 13 de la base de datos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
}

/// A till on the server, and a product of 100 and VAT 22 % that its cashier sells: 122 to pay.
class SellingOnTheServer : public Tillor {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Postgres)
            GTEST_SKIP() << "only a server's connection is lost or hangs";
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    }
};

/// The same, whose vouchers go to a folder, with a cashier who has opened her session and sold the product.
class LostConfirmation : public SellingOnTheServer {
protected:
    /// `more` are lines of settings of the test's own.
    ScriptedOperator& sellsOn(const QString& source, const QString& more = {}) {
        startsOn(onServer(source) + more.toUtf8());
        opensHerSession();
        return counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    }

    /// The settings of the till on the data source `source`, as the test's own database's user.
    QByteArray onServer(const QString& source) const {
        db::Source named = scratch.source();
        named.name = source;
        return (named.settingsLines() + "workstation=CAJA1\nProdCobr=900\npdffolder=" + vouchers.path() +
                "\nstatefolder=" + state.path() + '\n')
            .toUtf8();
    }

    [[nodiscard]] SaleStatus ticketStatus() { return db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus]; }
    [[nodiscard]] qsizetype vouchersPrinted() const { return QDir(vouchers.path()).entryList(QDir::Files).size(); }

    /// Has the till sell through a proxy that loses the answer to the confirmation's commit and then ends the till's
    /// backend.
    /// `more` as for sellsOn().
    /// `more` as for sellsOn(); `meanwhile` runs as the answer is lost.
    std::unique_ptr<CommitAnswerLosing> sellsThroughALosingProxy(
        const QString& more = {}, std::function<void()> meanwhile = [] {}) {
        const QString source = scratch.source().name;
        auto proxy = std::make_unique<CommitAnswerLosing>(serverPort());
        sellsOn(onPort(source, proxy->port()), more);
        proxy->loseCommitAfter("\"kventimest\" = ", [this, meanwhile = std::move(meanwhile)] {
            meanwhile();
            db::Database other(scratch.source());
            terminateTheTill(other);
        });
        return proxy;
    }

    QTemporaryDir vouchers;
};

// The commit of the confirmation reaches the server, which keeps it, and the till's backend is terminated before its
// answer comes back: the till asks a new connection, tells the cashier that the sale was kept, prints its voucher and
// goes on to the next customer, so that nobody charges the customer twice.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostIsFoundKeptAndItsVoucherPrinted) {
    const std::unique_ptr<CommitAnswerLosing> proxy = sellsThroughALosingProxy();
    user.enters("122")
        .sees("La venta TICKAA 1 quedó confirmada y cobrada")
        .reads("Para el técnico")
        .reads("57P01")
        .press(Enter);
    user.sees("Espera por nuevo cliente");
    user.walksAway(); // its printer has printed what it was handed by then
    EXPECT_TRUE(proxy->lostOne());
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
    EXPECT_EQ(vouchersPrinted(), 1);
}

// The same, and the server cannot be reached again: the till ends saying that the sale may have been kept, and that it
// will find out. At its next start, once the cashier has logged in, it tells her that the sale was kept and prints the
// voucher that was never printed, once.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostWithNoServerToAskIsFoundOutAtTheNextStart) {
    const std::unique_ptr<CommitAnswerLosing> proxy = sellsThroughALosingProxy();
    proxy->refuseAfterTheLoss();
    user.enters("122")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quizás quedó confirmada: sin conexión no se puede saber. No la cobre otra vez")
        .reads("al volver, en cuanto alguien ingrese, el programa averigua si quedó confirmada")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
    EXPECT_EQ(vouchersPrinted(), 0);

    startsOn(onServer(scratch.source().name));
    identifies(counter, "CAJERA")
        .press(F5)
        .answers("Hay un usuario registrado en este puesto", Answer::Ok) // the one that it left bound
        .sees("El programa terminó sin saber si una venta quedó confirmada")
        .reads("La venta TICKAA 1 quedó confirmada y cobrada: no la cobre otra vez. Se imprime su comprobante.")
        .press(Enter)
        .sees("Espera por nuevo cliente")
        .press(Esc);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc); // once
    user.press(Esc).isDone();
    EXPECT_EQ(vouchersPrinted(), 1);
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
}

// The same, where the till's folder can no longer be written once the commit is sent, so that the till cannot write
// down that it went unanswered: it leaves it to the cashier's F7, and says so.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostAndCannotBeRememberedIsLeftToF7) {
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    const std::unique_ptr<CommitAnswerLosing> proxy =
        sellsThroughALosingProxy("statefolder=" + folder + '\n', [folder] {
            QFile::remove(folder);
            QFile::link("/dev/null/caja", folder);
        });
    proxy->refuseAfterTheLoss();
    user.enters("122")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quizás quedó confirmada, sin imprimir sus comprobantes: no la cobre otra vez sin "
               "buscarla antes con F7")
        .press(Enter)
        .isDone();
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
}

// The backend is terminated while the confirmation waits for the ticket's row, which another holds: nothing was
// kept, and the cashier reads that the sale stays pending, to be picked up with F7 and paid.
TEST_F(LostConfirmation, AConfirmationLostBeforeItsCommitLeavesTheSalePendingAndSaysSo) {
    sellsOn(scratch.source().name);
    db::Database holder(scratch.source());
    db::Transaction holding(holder);
    ASSERT_TRUE(holder.findForUpdate(KVENTA, QString("TICKAA"), 1));
    // Once the till waits for the row, its backend is ended and the row let go.
    auto terminating = std::async(std::launch::async, [&] {
        db::Database watcher(scratch.source());
        for (int tries = 0; tries < 500; ++tries) {
            if (!watcher
                     .execSQL("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() AND "
                              "application_name = 'Tillor en CAJA1' AND wait_event_type = 'Lock'")
                     .rows.empty())
                break;
            std::this_thread::sleep_for(10ms);
        }
        terminateTheTill(watcher);
    });
    user.enters("122");
    terminating.wait();
    user.sees("La venta TICKAA 1 no quedó confirmada").reads("F7").reads("Para el técnico").press(Enter);
    holding.commit();
    EXPECT_EQ(ticketStatus(), SaleStatus::Pending);
    EXPECT_EQ(vouchersPrinted(), 0);
}

/// A till on the server that gives it 20 seconds to answer, with a cashier who has sold a product of 100 and VAT 22 %:
/// the server stops answering as she scans it again.
class HungServer : public SellingOnTheServer {
protected:
    void SetUp() override {
        SellingOnTheServer::SetUp();
        if (IsSkipped())
            return;
        opensASessionOnTheServer("dbtimeout=20\n");
        counter.startQuickSale().scans("100");
        stopped.emplace(db, "Tillor en CAJA1");
        user.scans("100");
    }

    std::optional<StoppedBackend> stopped;
};

// Once the till has waited for a second or two, the strip over the screen says so, from when the call began, which was
// a second and a half or more before the till's clock, which stands still here, heard of it; what the cashier scans
// meanwhile waits its turn, and is taken, whole and in order, once the server answers again.
TEST_F(HungServer, TheCashierSeesThatTheTillWaitsAndWhatSheScansMeanwhileIsTakenOnceItAnswers) {
    user.waits(2s).reads("Esperando a la base de datos desde las 09:59:5").reads("(hasta 20 s)");
    user.scans("100").reads("Sub Total").doesNotRead("$ 366,00");
    stopped->goesOn();
    for (int look = 0; look < 100 && user.strip().contains("Esperando a la base de datos"); ++look)
        user.looksAgain();
    user.doesNotRead("Esperando a la base de datos").sees(titles::console).reads("$ 366,00");
}

// Meanwhile the screen shows what is true: the product scanned before, counted in the sub total, and the code that
// waits to be taken.
TEST_F(HungServer, MeanwhileTheScreenShowsWhatWasScannedAndTheCodeThatWaits) {
    user.waits(2s).reads("Esperando a la base de datos").reads("YERBA 1KG").reads("$ 122,00").reads("Código 100");
    user.doesNotRead("Siguiente Producto").doesNotRead("$ 0,00");
    stopped->goesOn();
    for (int look = 0; look < 100 && user.strip().contains("Esperando a la base de datos"); ++look)
        user.looksAgain();
    user.sees(titles::console).reads("$ 244,00");
}

// At the limit the till gives the connection up, as a lost one, and says what became of the sale and what to do next.
// The limit is the call's: the second and a half that it waited before the till heard of it, by the world's time, is
// part of it, and 18.5 s more by the till's clock reach it.
TEST_F(HungServer, AtTheLimitTheTillGivesTheServerUpAndSaysWhatBecameOfTheSale) {
    user.waits(2s).reads("Esperando a la base de datos").waits(16500ms);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("La venta en curso no quedó terminada: al volver, pase sus artículos de nuevo")
        .reads("El servidor no respondió en 20 segundos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// What the cashier types while the till waits is for the screen that waited: at the limit, the box that says that the
// till gives the server up and ends stays until she answers it, and promises no code scanned meanwhile.
TEST_F(HungServer, WhatIsTypedDuringTheWaitDoesNotAnswerTheBoxThatEndsTheTill) {
    user.waits(2s).reads("Esperando a la base de datos").press(Enter).scans("100").press(Esc).waits(16500ms);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("El servidor no respondió en 20 segundos")
        .doesNotRead("lectura en espera")
        .waits(1s)
        .sees("Se perdió la conexión con la base de datos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// The server stops answering the till as the cashier pays: at the limit the till gives the connection up, says that the
// sale stays pending with what was paid, for F7, and ends; once the server goes on, nothing was confirmed or printed.
TEST_F(LostConfirmation, AServerThatStopsAnsweringAtThePayKeyLeavesTheSalePendingForF7) {
    sellsOn(scratch.source().name, "dbtimeout=20\n");
    std::optional<StoppedBackend> stopped(std::in_place, db, "Tillor en CAJA1");
    user.enters("122").waits(2s).reads("Esperando a la base de datos").waits(19s);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quedó pendiente: al volver, levántela con F7 y cobre lo que falte.")
        .reads("El servidor no respondió en 20 segundos")
        .press(Enter)
        .isDone();
    stopped->goesOn();
    EXPECT_EQ(ticketStatus(), SaleStatus::Pending);
    EXPECT_EQ(vouchersPrinted(), 0);
    // The next login tells it, as the sale was remembered once the payment screen opened.
    startsOn(onServer(scratch.source().name));
    identifies(counter, "CAJERA")
        .press(F5)
        .answers("Hay un usuario registrado en este puesto", Answer::Ok)
        .sees("El programa se cerró sin terminar una venta")
        .reads("La venta TICKAA 1 no quedó confirmada: queda pendiente")
        .press(Enter)
        .sees("Espera por nuevo cliente")
        .press(Esc);
    user.press(Esc).isDone();
    EXPECT_EQ(vouchersPrinted(), 0);
}

} // namespace
