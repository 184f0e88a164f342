#include "tools/day/day.hpp"
#include "tools/day/shift.hpp"

#include "tests/support/database_test.hpp"

#include <QRegularExpression>
#include <QScopeGuard>

#include <map>

namespace {

using testing::AllOf;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

/// One short day with kills serves every test. Each damage is rolled back.
struct ShortDay : testing::Test {
    static void SetUpTestSuite() {
        shop = std::make_unique<tools::ScratchDatabase>(testEngine());
        // A server's power is the server's own, which the day stops only where ./dev day tells it how. A server drops
        // connections, and a file's disk fills, with the tills' state folder on it.
        const bool onFile = testEngine() == tools::Engine::Sqlite;
        outcome = day::live({.tills = 3,
                             .sales = 60,
                             .seed = 1,
                             .kills = 16,
                             .cuts = onFile ? 3 : 0,
                             .drops = onFile ? 0 : 4,
                             .fullDisks = onFile ? 2 : 0,
                             .pdfFolder = shop->path("printed")},
                            *shop);
    }
    static void TearDownTestSuite() { shop.reset(); }

    /// Those that what the day witnessed excuses are left out, unless `unforgiving`.
    QStringList findings(bool unforgiving = false) const {
        return findingsGiven(unforgiving ? audit::Witnessed()
                                         : audit::Witnessed{outcome.interruptions, day::pendingOf(outcome)});
    }
    QStringList findingsGiven(const audit::Witnessed& witnessed) const {
        QStringList texts;
        const audit::Verdict verdict = audit::examine(sql, day::certificateOf(*shop), shop->path("printed"), witnessed);
        for (const audit::Finding& finding : verdict.findings)
            texts << finding.text();
        return texts;
    }

    static inline std::unique_ptr<tools::ScratchDatabase> shop;
    static inline day::Outcome outcome;
    audit::PlainSql sql = audit::connect(shop->source().name, shop->source().user, shop->source().password);
};

TEST_F(ShortDay, SurvivesItsKillsAndPassesTheAudit) {
    EXPECT_THAT(outcome.failures, IsEmpty());
    EXPECT_THAT(findings(), IsEmpty());

    int kills = outcome.daemonKills;
    for (const day::Shift& shift : outcome.shifts)
        kills += shift.kills;
    EXPECT_EQ(kills, 16);
    EXPECT_EQ(outcome.cuts, testEngine() == tools::Engine::Sqlite ? 3 : 0);
    EXPECT_EQ(outcome.tillDrops + outcome.daemonDrops, testEngine() == tools::Engine::Sqlite ? 0 : 4);
    EXPECT_EQ(outcome.fullDisks, testEngine() == tools::Engine::Sqlite ? 2 : 0);
    const int posted = sql("SELECT COUNT(*) FROM KVENTA WHERE kventip LIKE 'TICK%' AND kvenstatus = 2")[0][0].toInt();
    EXPECT_GE(posted, 40);
    EXPECT_GE(QDir(shop->path("printed")).entryList({"*.pdf"}).size(), 30);
}

// On SQLite the newest movements of stock wait apart until the daemon, catching up, moves them among the rest: those of
// the day's last documents may still be there when the audit reads. It reads them as the programs do.
TEST_F(ShortDay, TheAuditReadsTheRowsThatATableKeepsApart) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps every table whole";
    sql("BEGIN");
    const auto rollBack = qScopeGuard([&] { sql("ROLLBACK"); });
    sql(R"(CREATE TEMP TABLE newest AS SELECT STKMOV.* FROM main.STKMOV JOIN (
               SELECT kventip, kvennro FROM KVENTA WHERE kventip LIKE 'FC%' OR kventip LIKE 'NC%'
               ORDER BY kvenTimeSt DESC, kventip, kvennro LIMIT 12) AS last ON StkMTipo = kventip AND StkMNro = kvennro)");
    sql(R"(DELETE FROM main.STKMOV WHERE (SisCod, StkMTipo, StkMNro, StkMCuen, StkMLin, Cod_deposi) IN (
               SELECT SisCod, StkMTipo, StkMNro, StkMCuen, StkMLin, Cod_deposi FROM newest))");
    sql("INSERT INTO STKMOVR SELECT * FROM newest");
    const int apart = sql("SELECT COUNT(*) FROM main.STKMOVR WHERE StkMTipo || StkMNro IN ("
                          "SELECT StkMTipo || StkMNro FROM newest)")[0][0]
                          .toInt();
    ASSERT_GE(apart, 12);

    EXPECT_THAT(findings(), IsEmpty());
    EXPECT_EQ(sql("SELECT COUNT(*) FROM STKMOV WHERE StkMTipo || StkMNro IN (SELECT StkMTipo || StkMNro FROM newest)")
                  .value(0)
                  .value(0)
                  .toInt(),
              apart);
}

// A login voids as unfinished only a sale that its own till's file named, and that no other till's file named too.
TEST_F(ShortDay, ALoginVoidsOnlyWhatItsOwnTillStarted) {
    EXPECT_THAT(day::voidsOfSalesNotStarted(outcome.shifts), IsEmpty());

    std::vector<day::Shift> shifts(3);
    shifts[0].named = {"TICKAA 4", "TICKAA 9"};
    shifts[1].named = {"TICKAA 7"};
    shifts[0].voidedAtLogin = {"TICKAA 4"};
    EXPECT_THAT(day::voidsOfSalesNotStarted(shifts), IsEmpty());

    shifts[0].voidedAtLogin << "TICKAA 7";
    shifts[2].named = {"TICKAA 9"}; // drawn again, as after a cut of the server's power
    shifts[2].voidedAtLogin = {"TICKAA 9"};
    EXPECT_THAT(day::voidsOfSalesNotStarted(shifts),
                testing::UnorderedElementsAre(
                    "TICKAA 7: voided as unfinished at a login of CAJA1, whose file never named it",
                    "TICKAA 7: voided as unfinished at a login of CAJA1, though CAJA2 had started it too",
                    "TICKAA 9: voided as unfinished at a login of CAJA3, though CAJA1 had started it too"));
}

TEST_F(ShortDay, TheAuditNamesEachDamage) {
    // A quick sale paid in pesos that its cashier saw through, with only one fiscal document.
    const QStringList sale = sql(R"(
        SELECT RTRIM(kventip), kvennro, RTRIM(kvenafctip), kvenafcnro, Nro_deudor, ksescod, DocuNAsie
        FROM KVENTA JOIN DOCUME USING (Nro_deudor)
        WHERE DocuTip = kventip AND DocuNro = kvennro AND kventip LIKE 'FCDOT%' AND kvenmoneda = 1 AND kvenpagomn * 1.0 > 1
          AND RTRIM(kvenafctip) || ' ' || kvenafcnro IN (
              SELECT name FROM takings GROUP BY name HAVING MAX(currency) = 1 AND MIN(paper) = 'EFEC')
          AND RTRIM(kvenafctip) || kvenafcnro IN (
              SELECT RTRIM(kvenafctip) || kvenafcnro FROM KVENTA GROUP BY kvenafctip, kvenafcnro HAVING COUNT(*) = 2)
        ORDER BY kventip DESC, kvennro DESC LIMIT 1)")
                                 .value(0);
    ASSERT_FALSE(sale.isEmpty());
    const auto key = [&](const char* type, const char* number, int at) {
        return QString(" WHERE %1 = '%2' AND %3 = %4").arg(type, sale[at], number, sale[at + 1]);
    };
    const QString invoice = sale[0] + ' ' + sale[1];
    const QString ticket = sale[2] + ' ' + sale[3];
    const QString business =
        sql("SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA WHERE kventip LIKE 'FCREF%' AND kvenXML <> '' "
            "ORDER BY kvennro LIMIT 1")
            .value(0)
            .value(0);
    ASSERT_FALSE(business.isEmpty());
    const QString ofInvoice = key("kventip", "kvennro", 0);
    const QString ofTicket = key("kventip", "kvennro", 2);
    const QString ofDocument = key("DocuTip", "DocuNro", 0);
    const QString ofEntry = " WHERE Nro_asient = " + sale[6];
    const QString ofSession = " WHERE ksescod = '" + sale[5] + '\'';
    const QString entry = "entry " + sale[6];
    const QString session = "session " + sale[5];

    // A collection of a ticket that gave change, and collected no order.
    const QString changedAt = sql(R"(
        SELECT RTRIM(DocuTip) || ' ' || DocuNro FROM DOCUME
        WHERE DocuTip LIKE 'CCDO%' AND RTRIM(SUBSTR(DocuComent, 1, 7)) || ' ' || LTRIM(SUBSTR(DocuComent, 8, 7)) IN (
            SELECT RTRIM(kventip) || ' ' || kvennro FROM KPAGO
            WHERE kOpFiImpor < 0 OR kCod_moned = 2 AND RTRIM(OpFiTipo) = 'EFEC'
            EXCEPT
            SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA1 WHERE kvenflag = 'I')
        ORDER BY DocuTip, DocuNro LIMIT 1)")
                                  .value(0)
                                  .value(0);
    ASSERT_FALSE(changedAt.isEmpty());

    struct Damage {
        QString statement;
        QString culprit;
        const char* complaint;
    };
    const Damage damages[] = {
        {"UPDATE VTIPSUC SET CAESUltNum = 0 WHERE VDTiTip = 'FCDOT'", invoice, "outside what its ranges have given"},
        {"UPDATE VTIPSUC SET CAESFinal = 1 WHERE VDTiTip = 'CCDO'", "CCDO AA 2", "outside its ranges"},
        {"UPDATE KVENTA SET kvenXML = (SELECT kvenXML FROM KVENTA WHERE kventip = 'FCDOTAA' AND kvenstatus = 2 "
         "ORDER BY kvennro LIMIT 1)" +
             ofInvoice,
         invoice, "used twice"},
        {"UPDATE KVENTA1 SET Cod_prod = 901" + ofInvoice, ticket, "do not hold its goods"},
        {"UPDATE KVENTA SET kvenXML = ''" + ofInvoice, invoice, "has no CFE"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, 'CEIBO', 'OMBU')" + ofInvoice, invoice, "does not verify"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, 'Serie>', 'Serie>X')" + ofInvoice, invoice,
         "another document's"},
        {"UPDATE DOCUME SET DocuTotal = DocuTotal + 0.01" + ofDocument, invoice, "not in the books exactly once"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, '<MntPagar>', '<MntPagar>1')" + ofInvoice, invoice,
         "its CFE does not add up"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(REPLACE(kvenXML, '<MntTotal>', '<MntTotal>1'), '<MntPagar>', "
         "'<MntPagar>1')" +
             ofInvoice,
         invoice, "where its lines come to"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(REPLACE(kvenXML, '<MntTotal>', '<MntTotal>1'), '<MntPagar>', "
         "'<MntPagar>1')" +
             ofInvoice,
         invoice, "where its lines charged"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(REPLACE(kvenXML, '<MntTotal>', '<MntTotal>1'), '<MntPagar>', "
         "'<MntPagar>1')" +
             ofInvoice,
         invoice, "and its voucher's Total is"},
        {"UPDATE KVENTA1 SET kvenflag = 'R'" + ofInvoice, invoice, "bills only a rounding"},
        {"UPDATE KVENTA SET kvenstatus = 0" + ofInvoice, invoice, "never posted"},
        {"UPDATE KVENTA SET kvenstatus = 0" + ofTicket, ticket, "never posted"},
        {"DELETE FROM KVENTA" + ofTicket, ticket, "has lines and no header"},
        {"DELETE FROM KVENTA" + ofInvoice, invoice, "neither signed nor recorded as given up"},
        {"UPDATE KVENTA SET kvenstatus = -2, kvenobs = 'ANULADO'" + ofTicket, ticket,
         "the tills' trail does not say why"},
        {"DELETE FROM DOCUME" + ofDocument, invoice, "not in the books exactly once"},
        {"UPDATE DOCUME SET DocuTotal = DocuTotal * 2" + ofDocument, invoice, "not in the books exactly once"},
        {"UPDATE DOCUME SET DocuNAsie = 0" + ofDocument, invoice, "in no journal entry"},
        {"UPDATE KPAGO SET kOpFiImpor = kOpFiImpor - 2" + ofTicket, ticket, "not paid in full"},
        {"UPDATE KPAGO SET kOpFiImpor = kOpFiImpor + 0.01" + ofTicket, ticket,
         "peso documents are not what it was paid"},
        {"UPDATE KVENTA SET kvenstatus = -2" + ofTicket, ticket, "yet holds a payment"},
        {"UPDATE takings SET amount = amount + 0.01 WHERE name = '" + ticket + '\'', ticket, "what the cashier took"},
        // As a cashier counts a sale whose payment screen did not name it.
        {"UPDATE takings SET name = '' WHERE name = '" + ticket + '\'', "a sale at the payment screen",
         "named no ticket that the tills stored"},
        {"UPDATE OPFI SET OpFiImport = OpFiImport + 0.01", ticket, "instruments are not its payments"},
        {"UPDATE LINAST SET Imp_mn = Imp_mn + 0.01" + ofEntry + " AND Debe_haber = 'D'", entry, "does not balance"},
        {"UPDATE LINAST SET Dol_ajusta = Dol_ajusta + 0.01" + ofEntry + " AND Debe_haber = 'D'", entry,
         "does not balance"},
        {"UPDATE LINAST SET Imp_mn = Imp_mn * 2" + ofEntry, entry, "does not charge the customers"},
        // On SQLite from both of the table's parts, whichever holds the movements.
        {testEngine() == tools::Engine::Sqlite ? "DELETE FROM main.STKMOV" + key("StkMTipo", "StkMNro", 0) +
                                                     "; DELETE FROM STKMOVR" + key("StkMTipo", "StkMNro", 0)
                                               : "DELETE FROM STKMOV" + key("StkMTipo", "StkMNro", 0),
         invoice, "stock that it moved"},
        {"UPDATE DEUDOR SET DeudAdeuda = DeudAdeuda + 1 WHERE Nro_deudor = " + sale[4], "customer " + sale[4],
         "balance"},
        {"UPDATE DOCUME SET DocuTotal = DocuTotal + 2 WHERE DocuTip LIKE 'CCDO%'", ticket, "do not add up"},
        {"UPDATE DOCUME SET DocuPend = DocuPend + 2" + ofDocument, ticket, "still owed"},
        // As a collection's money applied to nothing leaves it: the invoice still owed, the ledger credited.
        {"UPDATE DOCUME SET DocuPend = DocuPend + 2" + ofDocument, "receivables", "what their open documents owe"},
        {"UPDATE DOCUME SET DocuPend = DocuPend + 1 WHERE DocuTip = 'CCDO AA' AND DocuNro = 2", "CCDO AA 2",
         "its money reaches no document and is no credit"},
        {"UPDATE DOCUME SET DocuTotal = DocuTotal + 0.1 WHERE DocuTip = 'CCDO AA' AND DocuNro = 2", "CCDO AA 2",
         "its money reaches no document and is no credit"},
        {"UPDATE DOCUME SET DocuPend = 1, DocuTotal = DocuTotal + 1 WHERE RTRIM(DocuTip) || ' ' || DocuNro = '" +
             changedAt + '\'',
         changedAt, "keeps as credit what its ticket gave back as change"},
        // Whichever sales on credit had their acknowledgments printed before any kill.
        {"UPDATE VENCIM SET DocuMonto = DocuMonto + 0.01 WHERE DocuTip LIKE 'FC%' AND DocuAsoTip = DocuTip "
         "AND DocuAsoNro = DocuNro",
         "", "acknowledgment is not its instalments"},
        // An order that bills again what the sale's own ticket paid.
        {"INSERT INTO VENCIM (DocuTip, DocuNro, DocuFchVto, DocuAsoTip, DocuAsoNro, VencTipo, DocuMonto, DocuPagado, "
         "VencPlazCo, VencOrden, VencDocum, VencEfect) SELECT DocuTip, DocuNro, DocuFchVto, 'OCOB', 9999, VencTipo, 0, "
         "0, VencPlazCo, DocuMonto, 0, 0 FROM VENCIM" +
             ofDocument + " AND DocuAsoTip = DocuTip AND DocuAsoNro = DocuNro",
         "OCOB 9999", "names an instalment that the invoice's own ticket paid"},
        {"UPDATE KSESION SET ksesfin = '1753-01-01'" + ofSession, session, "never closed"},
        {"UPDATE KVENTA SET kvenstatus = -1" + ofTicket, ticket, "left unfinished in a session that was closed"},
        {"UPDATE KSESION SET kSesRetMN = kSesRetMN + 0.01" + ofSession, session, "stored close is not its payments"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, '<MontoItem>', '<MontoItem>1')" + ofInvoice, invoice,
         "its voucher's lines are"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, '<MontoItem>', '<MontoItem>1')" + ofInvoice, invoice,
         "is not its quantity times its unit price"},
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, '<MontoItem>', "
         "'<DescuentoMonto>0.01</DescuentoMonto><MontoItem>')" +
             ofInvoice,
         invoice, "shows a discount or a surcharge"},
        {"UPDATE VDTIPO SET VDTiDes = 'OTRO' WHERE VDTiTip = 'FCDOT'", invoice, "its voucher was never printed"},
        // An e-Factura's items are without VAT, and each is what it states all the same.
        {"UPDATE KVENTA SET kvenXML = REPLACE(kvenXML, '<PrecioUnitario>', '<PrecioUnitario>1') WHERE "
         "RTRIM(kventip) || ' ' || kvennro = '" +
             business + '\'',
         business, "is not its quantity times its unit price"},
    };
    for (const Damage& damage : damages) {
        sql("BEGIN");
        sql(damage.statement);
        EXPECT_THAT(findings(true), Contains(AllOf(HasText(damage.culprit + ':'), HasText(damage.complaint))))
            << damage.statement.toStdString();
        sql("ROLLBACK");
    }

    // A voucher printed again as an original.
    const QDir printed(shop->path("printed"));
    const QStringList vouchers = printed.entryList({"*Comprobante*.pdf"}, QDir::Files, QDir::Name);
    const auto original = std::ranges::find_if(vouchers, [&](const QString& name) {
        return !audit::pdfText(printed.filePath(name)).trimmed().startsWith("COPIA");
    });
    ASSERT_NE(original, vouchers.end());
    const QString twice = printed.filePath("otra vez " + *original);
    ASSERT_TRUE(QFile::copy(printed.filePath(*original), twice));
    EXPECT_THAT(findings(true), Contains(HasText("its voucher was printed 2 times as an original")));
    QFile::remove(twice);

    // A close report printed again as an original, and one that never came out: of a session that has one alone.
    std::map<QString, QStringList> reportsOf;
    for (const QString& name : printed.entryList({"*Cierre-de-Caja*.pdf"}, QDir::Files, QDir::Name)) {
        static const QRegularExpression session(R"(Sesi\S+\s+(\d+))");
        reportsOf[session.match(audit::pdfText(printed.filePath(name))).captured(1)] << name;
    }
    const auto single = std::ranges::find_if(reportsOf, [](const auto& each) { return each.second.size() == 1; });
    ASSERT_NE(single, reportsOf.end());
    const QString closed = "session " + single->first;
    const QString report = single->second[0];
    const QString again = printed.filePath("otra vez " + report);
    ASSERT_TRUE(QFile::copy(printed.filePath(report), again));
    EXPECT_THAT(findings(true), Contains(closed + ": its close report was printed 2 times as an original"));
    const QString aside = shop->path("aparte.pdf");
    ASSERT_TRUE(QFile::remove(again) && QFile::rename(printed.filePath(report), aside));
    EXPECT_THAT(findings(true), Contains(AllOf(HasText(closed + ": "), HasText("closed it at"),
                                               HasText("its report was never printed"))));
    ASSERT_TRUE(QFile::rename(aside, printed.filePath(report)));

    // A sale on credit whose acknowledgment came out twice, as the till prints it: printed a third time as an
    // original, then one lost, then both; and both lost of one that was pending as its cashier settled what his till
    // had pending, which a pick-up confirms without one.
    std::map<QString, QStringList> acknowledgmentsOf;
    for (const QString& name : printed.entryList({"*Conforme*.pdf"}, QDir::Files, QDir::Name)) {
        static const QRegularExpression sale(R"(CONFORME Venta en [^\n]*\n\s*(\S+)\s+(\d+))");
        const QRegularExpressionMatch match = sale.match(audit::pdfText(printed.filePath(name)));
        acknowledgmentsOf[match.captured(1) + ' ' + match.captured(2)] << name;
    }
    const auto both = std::ranges::find_if(acknowledgmentsOf, [](const auto& each) { return each.second.size() == 2; });
    ASSERT_NE(both, acknowledgmentsOf.end());
    const QString onCredit = both->first + ": ";
    const QStringList papers = both->second;
    const QString third = printed.filePath("otra vez " + papers[0]);
    ASSERT_TRUE(QFile::copy(printed.filePath(papers[0]), third));
    EXPECT_THAT(findings(true),
                Contains(onCredit + "its acknowledgment was printed 3 times as an original, where the till prints it 2 "
                                    "times"));
    ASSERT_TRUE(QFile::remove(third));
    EXPECT_THAT(findings(true), Not(Contains(AllOf(HasText(onCredit), HasText("acknowledgment")))));
    const QString firstAside = shop->path("conforme-1.pdf");
    const QString secondAside = shop->path("conforme-2.pdf");
    ASSERT_TRUE(QFile::rename(printed.filePath(papers[0]), firstAside));
    EXPECT_THAT(
        findings(true),
        Contains(HasText(onCredit + "it is sold on credit and its acknowledgment was printed 1 of the 2 times")));
    ASSERT_TRUE(QFile::rename(printed.filePath(papers[1]), secondAside));
    EXPECT_THAT(findings(true),
                Contains(HasText(onCredit + "it is sold on credit and its acknowledgment was never printed")));
    EXPECT_THAT(findingsGiven({.pending = {both->first}}),
                Not(Contains(AllOf(HasText(onCredit), HasText("acknowledgment")))));
    ASSERT_TRUE(QFile::rename(firstAside, printed.filePath(papers[0])) &&
                QFile::rename(secondAside, printed.filePath(papers[1])));
}

// A file that is damaged for good ends the till at each start, as a full disk does for a moment: its cashier stops
// trying once no fault of the day could last so long, and the day says why.
TEST_F(ShortDay, ATillOnADamagedFileStopsAndSaysWhy) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps its own files";
    const QString file = shop->source().name;
    const QString kept = shop->path("kept.db");
    ASSERT_TRUE(QFile::copy(file, kept));
    const auto restore = qScopeGuard([&] { QFile::remove(file), QFile::rename(kept, file); });
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.write(QByteArray(100, 'x')); // its header
    damaged.close();

    day::Mains mains;
    day::Tally tally;
    const day::Shift shift = day::workShift(1, 1, {day::Job{day::Job::Kind::Open}}, shop->path(), mains, tally);

    EXPECT_THAT(shift.failure.toStdString(),
                AllOf(testing::StartsWith("CAJA1, open: an error of the database ended it at each start for "),
                      testing::HasSubstr("de la base de datos")));
    EXPECT_GE(shift.restarts, 10);
    EXPECT_EQ(tally.served, 0);
}

// A shop replaced while the day runs, as by a copy put over a live file: the programs' open connections read on, while
// whatever opens it anew meets a file that is no database. The day ends, saying what it met, rather than aborting.
TEST(DamagedShop, EndsTheDayWithWhatItMet) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "a server keeps its own files";
    const tools::ScratchDatabase shop(testEngine());
    const QString file = shop.source().name;
    bool replaced = false;
    // Told every 10 seconds from a connection opened for the line.
    const day::Progress replaceTheFile = [&](const QString&) {
        if (std::exchange(replaced, true))
            return;
        QFile::rename(file, shop.path("aside.db"));
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(64 * 1024, 'x'));
    };
    EXPECT_THAT(
        [&] {
            day::live({.tills = 1, .sales = 5000, .seed = 2, .pdfFolder = shop.path("printed")}, shop, replaceTheFile);
        },
        testing::ThrowsMessage<std::runtime_error>(
            AllOf(testing::StartsWith("the shop could not be read, and the day ended there: "),
                  testing::HasSubstr("de la base de datos"))));
}

} // namespace
