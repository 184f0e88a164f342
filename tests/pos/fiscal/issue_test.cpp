/*
 * Follows a CFE from signing to its stored row and its printed code, and checks when none is
 * issued. Signatures, schema and the scanned code are verified by judges apart from the till, so
 * an error shared by writing and reading would not go unseen. A refusal must return its code and
 * leave the row unsigned and without XML; a document already signed must be left as it is. The
 * last tests cover which certificate is loaded and when the till warns about its password.
 */
#include "tests/pos/fiscal/fiscal_test.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace pos {
namespace {

using Code = CfeFailure::Code;

class CfeIssue : public FiscalTest {
protected:
    // Stores a new document at each call, which takes the next number of the range.
    DocumentKey ticket() { return store("FCDOT", {line(yerba, 100, 22)}); }

    void expectRefused(const DocumentKey& key, Code code) {
        const auto failure = signAndStoreCfe(till, key);
        // Tests for a failure before reading its code: a document that was signed by mistake
        // returns none, and the expectation fails with the document's name.
        EXPECT_TRUE(failure && failure->code == code) << key.type.toStdString() << ' ' << key.number;
        EXPECT_EQ(rowOf(key).value(KVENTA.kvenStatDG), SigningState::Unsigned);
        EXPECT_EQ(rowOf(key).value(KVENTA.kvenXML), "");
    }
};

TEST_F(CfeIssue, EveryTypeInBothCurrenciesPassesTheOutsideJudges) {
    shop.company().set(EMPRES.Des_empres, "PEÑA & \"CÍA\" <S.A.>");
    const SaleLines lines = {line(yerba, 81.97_dec, 22, 3), line(rice, 45.45_dec, 10, 0.3335_dec), line(milk, 43, 0),
                             rounding(-0.32_dec)};
    const std::pair<QString, QString> types[] = {{"FCDOT", "101"}, {"NCDOT", "102"}, {"FCREF", "111"},
                                                 {"NCREF", "112"}, {"FCDOJ", "131"}, {"NCDOJ", "132"},
                                                 {"FCREJ", "141"}, {"NCREJ", "142"}};
    for (const auto& [type, code] : types) {
        for (const int currency : {nationalCurrency, dollarCurrency}) {
            // The third letter tells the kinds apart: FCREF, NCREF, FCREJ and NCREJ are for a
            // buyer with a tax number, the others carry none.
            const InvoiceData buyer{"ÑANDUBAY & \"Hijos\" <Ltda>", "Av. Bolívar 1", type[2] == 'R' ? buyersRut : ""};
            const DocumentKey key = store(type, lines, {.invoiceData = buyer, .currency = currency});
            // Types ending in J are sales on another's account and need the supplier; the rest
            // must have none, as the check on Compl_Fiscal_Data confirms.
            rowOf(key).update({{KVENTA.kvenProvee, type.endsWith('J') ? supplier : 0}});
            QString xml = issued(key);
            // A character outside ASCII takes more than one byte in UTF-8, so equal sizes mean
            // that none is left.
            EXPECT_EQ(xml.toUtf8().size(), xml.size());
            EXPECT_EQ(xml.contains("<Compl_Fiscal_Data>"), type.endsWith('J'));
            EXPECT_TRUE(judges::signatureHolds(xml, certificate));
            // `replace` alters `xml` itself, so this check comes last. A single changed letter
            // must break the signature.
            EXPECT_FALSE(judges::signatureHolds(xml.replace("ARROZ", "ARROS"), certificate));
            // 3 x 100 with VAT is 245.90 + 54.10 at 22 %, 0.3335 x 50 is 16.68, 15.16 + 1.52 at 10 %, and 43 exempt,
            // less the rounding of 0.32: the CFE's MntPagar.
            EXPECT_EQ(scanned(key).section('?', 1),
                      QString("219990010019,%1,AA,%2,359.36,16/03/26,%3").arg(code).arg(key.number).arg(digestOf(key)));
        }
    }
    // Placed at the end so that the other checks have run; the test is then reported as skipped,
    // not as passed in full.
    if (judges::cfeSchema().isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS is not set: no CFE was checked against the authority's schema";
}

/// Writes as another program may, past the column's width, which only SQLite keeps.
void writeAsAnotherProgram(const QString& file, const char* statement, const QString& text) {
    // The ASSERT macros return from the function, which is why it yields nothing; a caller goes on
    // after such a failure, though the test is marked as failed.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, statement, -1, &update, nullptr), SQLITE_OK);
    const QByteArray utf8 = text.toUtf8();
    // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite copy the bytes.
    sqlite3_bind_text(update, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // Finalised before closing, because `sqlite3_close` refuses a connection that still has
    // statements.
    sqlite3_finalize(update);
    sqlite3_close(raw);
}

TEST_F(CfeIssue, TextsLongerThanTheSchemaAllowsAreCutToWholeCharactersAndStillSign) {
    if (!scratch.source().isFile())
        GTEST_SKIP() << "PostgreSQL keeps no text longer than its column";
    // Two UTF-16 units in a `QString`: after 79 letters, a cut at 80 units would leave half of the
    // pair.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    writeAsAnotherProgram(scratch.source().name, "UPDATE PRODUC SET Des_prod = ? WHERE Cod_prod = 100",
                          QString(79, 'Y') + smile + QString(120, 'Z'));
    shop.customer(5, "EL SOL").rut(buyersRut).address("RIVERA 1");
    writeAsAnotherProgram(scratch.source().name, "UPDATE DEUDOR SET DeuRazSoc = ? WHERE Nro_deudor = 5",
                          QString(200, u'Ñ'));
    // U+FFFE is a character that XML does not admit.
    writeAsAnotherProgram(scratch.source().name, "UPDATE DEUDOR SET Dir_deudor = ? WHERE Nro_deudor = 5",
                          QString(199, 'D') + QChar(0xFFFE));

    const QString xml = issued(store("FCREF", {line(yerba, 100, 22)}, {.customer = 5}));
    // The till signs plain letters: the emoji that stood at the 80th character goes whole, and Ñ is N.
    EXPECT_EQ(xmltext::elementContent(xmltext::elementNamed(xml, "NomItem")), QString(79, 'Y'));
    // Cut from 200 to 150 characters; the address below is cut to 70.
    EXPECT_EQ(xmltext::elementContent(xmltext::elementNamed(xml, "RznSocRecep")), QString(150, 'N'));
    EXPECT_EQ(xmltext::elementContent(xmltext::elementNamed(xml, "DirRecep")), QString(70, 'D'));
    EXPECT_TRUE(judges::signatureHolds(xml, certificate));
}

TEST_F(CfeIssue, StoresALongDocumentWholeAndSignsItOnce) {
    const DocumentKey key = store("FCDOT", SaleLines(400, line(yerba, 1, 22)));
    const QString xml = issued(key);
    EXPECT_GT(xml.size(), 95'232);
    EXPECT_TRUE(judges::signatureHolds(xml, certificate));

    // A second signing would carry another time, so identical XML a day later shows that the
    // stored document was returned.
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(issued(key), xml);
    const db::Row row = rowOf(key).first().value();
    EXPECT_EQ(row[KVENTA.kvenStatDG], SigningState::Signed);
    // The digest and the signing time are kept both in the XML and in columns of their own, and
    // the two must agree.
    EXPECT_THAT(xml, HasText("<DigestValue>" + row[KVENTA.KvenDigest] + "</DigestValue>"));
    EXPECT_THAT(xml, HasText("<TmstFirma>" + row[KVENTA.kvenFirmaT] + "</TmstFirma>"));
    EXPECT_THAT(row[KVENTA.kvenFirmaT], HasText("2026-03-16T10:00:00"));
    EXPECT_EQ(row[KVENTA.kvenFirmaF], today);
    EXPECT_EQ(row[KVENTA.kvenIdResp], key.number);
}

TEST_F(CfeIssue, ASignatureStoredMeanwhileStands) {
    const DocumentKey key = ticket();
    bool rivalSigned = false;
    db.observe([&](std::string_view sql) {
        // Reading the VAT table marks the moment when the document is being built but not yet
        // stored. `std::exchange` raises the flag before the rival's own statements run, so this
        // happens once.
        if (QString::fromUtf8(sql).contains("IVAHIS", Qt::CaseInsensitive) && !std::exchange(rivalSigned, true)) {
            db::Database rival(scratch.source());
            // A connection of its own, as another till would have. The update names no key, which
            // is enough here because one document is stored.
            rival.from(KVENTA).update({{KVENTA.kvenStatDG, SigningState::Signed}, {KVENTA.KvenDigest, "rival"}});
        }
    });
    // Still a success: the document has a signature, though not this till's.
    EXPECT_TRUE(issueCfe(till, key));
    // The observer refers to local variables, so it is removed before they go, and before the next
    // query.
    db.observe({});
    EXPECT_EQ(rowOf(key).value(KVENTA.KvenDigest), "rival");
}

TEST_F(CfeIssue, RefusesWhatTheAuthorityWouldReject) {
    const SaleLines one = {line(yerba, 100, 22)};
    // This document was never stored. After it come one whose only line is a gift, one with a
    // negative total, and an invoice of 201 lines, although a ticket of 400 is signed above.
    expectRefused({"FCDOTAA", 999}, Code::NotBuilt);
    expectRefused(store("FCDOT", {ofKind(LineKind::Gift, one[0])}), Code::NotBuilt);
    expectRefused(store("FCDOT", {line(yerba, -100, 22)}), Code::NotBuilt);
    expectRefused(store("FCREF", SaleLines(201, one[0]), {.invoiceData = {.taxId = buyersRut}}), Code::NotBuilt);
    expectRefused(store("FCDOJ", one), Code::NoPrincipal);
    expectRefused(store("FCREF", one), Code::IncompleteBuyer);
    // A tax number without an address is still incomplete.
    shop.customer(5, "SIN DIRECCION").rut(buyersRut);
    expectRefused(store("FCREF", one, {.customer = 5}), Code::IncompleteBuyer);

    shop.documentType("REMIT", "e-Remito", 181);
    // The type gets its range, so that the refusal is due to its code 181 and not to a lack of
    // numbers.
    shop.range("REMIT");
    expectRefused(store("REMIT", one), Code::NotBuilt);
    // Last, because the company stays without a tax number for whatever follows.
    shop.company().set(EMPRES.Ruc_empres, "");
    expectRefused(ticket(), Code::NotBuilt);
}

TEST_F(CfeIssue, ARangeHoldsThroughItsLastDayAndAFailureNamesTheDocument) {
    // Valid until today, and today still counts. The first ticket takes number 10.
    shop.range("FCDOT").numbers(10, 20).until(today).cae(90160001234);
    EXPECT_EQ(valuesOf(issued(ticket()), "CAEData"), "CAE_ID=90160001234 DNro=10 HNro=20 FecVenc=2026-03-16");

    // Stored while the range is valid, so it already has number 11 when the range is made to end
    // yesterday.
    const DocumentKey late = ticket();
    shop.range("FCDOT").until(today.addDays(-1));
    EXPECT_FALSE(issueCfe(till, late));
    EXPECT_THAT(person.shown,
                testing::ElementsAre("No se Encontró CAE\nNo se emitió el CFE del comprobante FCDOTAA 11"));
}

TEST_F(CfeIssue, AnUnusableCertificateSignsNothing) {
    const DocumentKey key = ticket();
    // Read before it is overwritten, to be put back for the next case.
    const QString password = db.findOrBlank(EMPRES, ownRow)[EMPRES.EmprCertPw];
    shop.company().set(EMPRES.EmprCertPw, "otra");
    expectRefused(key, Code::NoCertificate);

    shop.company().set(EMPRES.EmprCertPw, password);
    // Shows that the certificate loads again, so the next refusal can only come from the date: it
    // ends on 1 January 2050 and the clock moves to June.
    ASSERT_TRUE(loadCompanyCertificate(till));
    clock.set(QDateTime(QDate(2050, 6, 1), QTime(10, 0)));
    expectRefused(key, Code::NoCertificate);

    shop.company().set(EMPRES.EmprCertif, "c:\\no\\existe");
    expectRefused(key, Code::NoCertificate);
    // Three refusals but two messages: a file that does not exist is reported through the failure
    // code alone.
    EXPECT_THAT(person.shown,
                testing::ElementsAre("No es válida la contraseña", "Este Certificado caducó en 2050-01-01T00:00:00Z"));
}

TEST_F(CfeIssue, FallsBackOnTheCertificateNamedAfterTheCompany) {
    const QTemporaryDir folder;
    // `goBack` is declared after `folder` and so runs first: the process leaves the folder before
    // it is removed. The old path is captured here, before the change below.
    const auto goBack = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    QDir::setCurrent(folder.path());
    tools::SelfSigned{"EL CEIBO", "219990010027", "ALMACENES"}.write("almacenes");
    const auto loadedRut = [&](const QString& configured) {
        shop.company().set(EMPRES.EmprCertif, configured);
        return loadCompanyCertificate(till) ? till.signer.credentials().value().certificate.rut() : "none";
    };
    // A path in capitals and with backslashes still finds the file, whose tax number is the
    // fixture's. With none configured, the file named after the company is loaded, told apart by
    // its 27 in place of 19.
    EXPECT_EQ(loadedRut(certificate.toUpper().replace('/', '\\')), "RUC219990010019");
    EXPECT_EQ(loadedRut(""), "RUC219990010027");
}

TEST_F(CfeIssue, AKeyWhosePasswordTheProgramDerivesIsToldOf) {
    // The fixture's certificate has a password that was set for it, so there is no warning until
    // the setting is emptied.
    EXPECT_EQ(guessableKeyWarning(till), "") << "a password of its own";
    shop.company().set(EMPRES.EmprCertPw, "");
    EXPECT_EQ(guessableKeyWarning(till),
              "La clave del certificado se abre con una contraseña que cualquiera puede deducir: dele una propia");

    const QTemporaryDir folder;
    const auto goBack = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    QDir::setCurrent(folder.path());
    // The new folder holds no certificate yet, so there is no key to warn about, whatever the
    // password.
    shop.company().set(EMPRES.EmprCertif, "").set(EMPRES.EmprCertPw, "otra");
    EXPECT_EQ(guessableKeyWarning(till), "") << "no certificate at all";
    tools::SelfSigned{"EL CEIBO", "219990010027", "ALMACENES"}.write("almacenes");
    // The password set is still otra, yet the warning appears: what counts is whether the derived
    // password opens the key, not what the setting says.
    EXPECT_THAT(guessableKeyWarning(till), HasText("contraseña que cualquiera puede deducir"))
        << "the one named after the company opens with its name";
}

} // namespace
} // namespace pos
