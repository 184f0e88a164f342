/*
 * Runs the web service calls end to end against a local HTTPS server: a call builds and signs an
 * envelope, the transport posts it, and the test examines both the request that the server
 * recorded and the value that came back. Settings point each service at its own path on that
 * server, so the path tells which endpoint was chosen. Failures are followed to the message shown
 * to the person and to the value returned. The signatures and the schemas are judged by openssl
 * and xmllint. Most tests set the server's answer first, since a call blocks until it has its
 * result.
 */
#include "shop/authority/web_services.hpp"

#include "ground/core/scramble.hpp"
#include "ground/core/xml_text.hpp"
#include "ground/system/files.hpp"
#include "schema/money.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/fiscal/documents.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/loopback/https_server.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace cfe {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Serves both as the namespace setting and as the start of the expected SOAPAction.
constexpr const char* authority = "http://dgi.gub.uy";

// The content goes in as it stands, so a caller that wants XML carried as text must escape it
// beforehand.
QByteArray soapAnswer(const QByteArray& content) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
           content + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

/// The company's certificate is loaded, and the authority's services are a server of the test's own.
class Services : public DatabaseTest {
protected:
    // The temporary folder becomes the current one because the marker files that choose an
    // endpoint are sought by relative name. The certificate must be written before the signer can
    // load it. EXPECT_TRUE is used since the ASSERT macros return and cannot stand in a
    // constructor.
    Services() {
        QDir::setCurrent(folder.path());
        issued.write(folder.filePath("empresa"));
        EXPECT_TRUE(
            signer.loadCertificate(context, folder.filePath("empresa.pem"), scrambledText(settings, "Secreta1")));
        settings.setLocals("ws_namespace", authority);
        for (const char* name : {"ws_produccion", "ws_certificacion", "ws_prueba", "ws_consultas", "ws_cotizaciones"})
            settings.setLocals(name, server.url(QString("/") + name).toString());
    }
    // Leaves the folder before the members are destroyed and QTemporaryDir removes it.
    ~Services() override { QDir::setCurrent(startedIn); }

    QByteArray lastPath() const { return served().path; }
    // Needs at least one request to have arrived, and shows the latest, so read it before the next
    // call replaces it.
    const LocalHttpsServer::Request& served() const { return server.requests.back(); }

    /// What openssl makes of the signature over the signed information, with the certificate's public key.
    bool signatureHolds(const QString& envelope) {
        // The element is checked exactly as it was sent, without canonicalising it again. It holds
        // only if the text in the envelope is, byte for byte, the text that was signed.
        const QString signedInfo = xmltext::elementNamed(envelope, "SignedInfo");
        const QByteArray signature = QByteArray::fromBase64(
            xmltext::elementContent(xmltext::elementNamed(envelope, "SignatureValue")).toLatin1());
        os::writeWholeFile(folder.filePath("signed.txt"), signedInfo.toUtf8());
        os::writeWholeFile(folder.filePath("signature.bin"), signature);
        // The key is taken from the certificate file, so the check also proves that the signer
        // used the private key belonging to it.
        const Verdict key = judge("openssl", {"x509", "-in", folder.filePath("empresa.pem"), "-pubkey", "-noout"});
        os::writeWholeFile(folder.filePath("public.pem"), key.output.toLatin1());
        return judge("openssl", {"dgst", "-sha1", "-verify", folder.filePath("public.pem"), "-signature",
                                 folder.filePath("signature.bin"), folder.filePath("signed.txt")})
            .accepted;
    }

    // QCoreApplication keeps a reference to the count, so the count is declared first and outlives
    // it. The application in turn comes before the server and the transport, whose networking
    // relies on it.
    int argumentCount = 0;
    QCoreApplication application{argumentCount, nullptr};
    QTemporaryDir folder;
    // Initialised before the constructor's body changes the current folder, so it holds the one to
    // go back to.
    const QString startedIn = QDir::currentPath();
    tools::SelfSigned issued{"Peña Hnos.", "219990010019", "Secreta1"};
    Signer signer{Variant::BackOffice};
    LocalHttpsServer server;
    // The two settings are written inside the initialiser because httpsTransport reads them at
    // once, before the constructor's body has run. The server's own authority has to be among the
    // trusted ones or the calls would fail at the handshake.
    HttpsTransport transport = [this] {
        settings.setLocals("ws_autoridades", LocalHttpsServer::authorities());
        settings.setLocals("ws_espera", "2");
        return httpsTransport(settings);
    }();
    // Declared last, as it is built from the signer and the transport above.
    WebServices services{context, signer, Variant::BackOffice, transport};
};

TEST_F(Services, AQueryGoesSignedToTheQueryServiceAndItsAnswerIsKept) {
    server.answers(soapAnswer("<Ackconsultaestadocfe><Estado>AE</Estado></Ackconsultaestadocfe>"));
    // The series is given with blanks around it and must reach the envelope as a bare A.
    EXPECT_EQ(services.cfeStatus(101, " A ", 7), "<Ackconsultaestadocfe><Estado>AE</Estado></Ackconsultaestadocfe>");

    EXPECT_EQ(lastPath(), "/ws_consultas");
    // The quotation marks are part of the header's value, as SOAP 1.1 has it.
    EXPECT_EQ(served().soapAction,
              QByteArray("\"") + authority + "action/AWS_eFactura_Consultas.EFACCONSULTARESTADOCFE\"");
    const QString envelope = QString::fromUtf8(served().body);
    EXPECT_TRUE(envelope.contains("<dgi:WS_eFactura_Consultas.EFACCONSULTARESTADOCFE><dgi:Cfeid><dgi:TipoCFE>101"
                                  "</dgi:TipoCFE><dgi:Serie>A</dgi:Serie><dgi:Nro>7</dgi:Nro></dgi:Cfeid>"));
    EXPECT_TRUE(envelope.contains("<o:Security s:mustUnderstand=\"1\""));
    ASSERT_TRUE(os::writeWholeFile(folder.filePath("sent.xml"), served().body));
    EXPECT_TRUE(judge("xmllint", {"--noout", "--nonet", folder.filePath("sent.xml")}).accepted);
    EXPECT_TRUE(signatureHolds(envelope));
    // The counter-check: one more letter after each DigestValue tag changes the signed
    // information, so the same signature must now fail. Without it a check that accepted
    // everything would go unnoticed.
    EXPECT_FALSE(signatureHolds(QString(envelope).replace("DigestValue>", "DigestValue>A")));
}

TEST_F(Services, EnvelopesGoEscapedToTheEndpointThatTheMarkerFilesChoose) {
    // The answer is escaped twice where the inner document has its own references, and one level
    // must come off: &amp;amp; becomes &amp;, which keeps the inner document well formed.
    server.answers(soapAnswer("<xmlData>&lt;ACKSobre&gt;R&amp;amp;D &amp;gt; 0&lt;/ACKSobre&gt;</xmlData>"));
    const QString answer = "<xmlData><ACKSobre>R&amp;D &gt; 0</ACKSobre></xmlData>";
    EXPECT_EQ(services.callAction("SOBRE", "<EnvioCFE>R&D ñ</EnvioCFE>"), answer);
    EXPECT_EQ(lastPath(), "/ws_produccion");
    // Outgoing documents gain one level of escaping, while letters such as ñ travel as plain
    // UTF-8.
    EXPECT_TRUE(QString::fromUtf8(served().body)
                    .contains("<dgi:Datain><dgi:xmlData>&lt;EnvioCFE&gt;R&amp;D ñ&lt;/EnvioCFE&gt;</dgi:xmlData>"));

    // With no marker file the calls went to production. The file's presence is enough, for it is
    // empty.
    os::writeWholeFile("_dgiprueba.txt", "");
    EXPECT_EQ(services.callAction("reporte", "<Reporte/>"), answer);
    EXPECT_EQ(lastPath(), "/ws_prueba");
    // Both marker files now exist, and this one wins over _dgiprueba.txt.
    os::writeWholeFile("_DGIHomologacion.txt", "");
    EXPECT_EQ(services.callAction("estado", "<Estado/>"), answer);
    EXPECT_EQ(lastPath(), "/ws_certificacion");
    // Queries keep to their own service whatever the marker files say. The identifier is sent with
    // its blanks, unlike the series in a status query.
    services.reportAnswer(" 12 ");
    EXPECT_EQ(lastPath(), "/ws_consultas");
    EXPECT_TRUE(served().body.contains("<dgi:IdReceptor> 12 </dgi:IdReceptor>"));

    EXPECT_EQ(services.callAction("otra", "<x/>"), "");
    // The four are the envelope, the report, the state and the report's answer.
    EXPECT_EQ(server.requests.size(), 4U) << "an unknown action sends nothing";
}

TEST_F(Services, TheDocumentsThatTheCallsCarryObeyTheAuthoritysSchemas) {
    // The schemas come from outside the test, in a v1.31 folder under the one named here; without
    // them the test is skipped, not failed.
    const QString schemas = qEnvironmentVariable("DGI_SCHEMAS");
    if (schemas.isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";
    // A second signer and service in the till's variant, because the two variants do not write the
    // signed text alike.
    Signer tills{Variant::Till};
    ASSERT_TRUE(tills.loadCertificate(context, folder.filePath("empresa.pem"), scrambledText(settings, "Secreta1")));
    WebServices till{context, tills, Variant::Till, transport};
    cfe::Element accented = documents::envelope({44});
    // The assignment yields the element inside the envelope, so the name set next changes the
    // envelope itself and not a copy. The cover's count must then be raised to 2 to agree with the
    // documents it carries.
    cfe::Element& named = accented.add("CFE") = documents::ticket(45);
    named["eTck"]["Encabezado"]["Emisor"].set("RznSoc", "Almacén Peña");
    accented["Caratula"].set("CantCFE", 2);
    // Each document is paired with the signer and service of one variant; signing with one and
    // sending with the other would mix the two.
    struct Carried {
        WebServices& services;
        Signer& signer;
        const char* action;
        cfe::Element document;
        const char* signedTag;
        const char* schema;
    };
    // The till's case must stay last, since the check after the loop looks at the latest request.
    const Carried cases[] = {
        {services, signer, "sobre", documents::envelope({41, 42}), "CFE", "EnvioCFE.xsd"},
        {services, signer, "reporte", documents::dailyReport(), "Reporte", "ReporteDiarioCFE.xsd"},
        {till, tills, "sobre", accented, "CFE", "EnvioCFE.xsd"},
    };
    server.answers(soapAnswer("<xmlData>&lt;ACKSobre&gt;&lt;/ACKSobre&gt;</xmlData>"));
    for (const Carried& carried : cases) {
        carried.services.callAction(carried.action,
                                    carried.signer.signDocument(context, carried.document.toXml(), carried.signedTag));
        // What is validated is the text taken back out of the request, with one level of escaping
        // removed, so damage done while wrapping it would show as well.
        const QString sent = xmlUnescaped(xmltext::elementContent(xmltext::elementNamed(served().body, "dgi:xmlData")));
        const QString path = folder.filePath(QString(carried.action) + ".xml");
        os::writeWholeFile(path, sent.toUtf8());
        const Verdict verdict =
            judge("xmllint", {"--nonet", "--noout", "--schema", schemas + "/v1.31/" + carried.schema, path});
        EXPECT_TRUE(verdict.accepted) << carried.action << ": " << verdict.complaints.toStdString();
    }
    // Almacén Peña went in, and the accents are gone from what was sent.
    EXPECT_TRUE(QString::fromUtf8(served().body).contains("&lt;RznSoc&gt;Almacen Pena&lt;/RznSoc&gt;"))
        << "the till signs its CFEs in plain letters";
}

TEST(ServiceText, AReferenceIsReadAsItsWholeCharacterOrLeftAsItWasWritten) {
    // Decimal and hexadecimal forms must agree: 1F600 is 128512, and E9 is 233. Left as written
    // are zero, the surrogate D800, 110000, which is one past the last code point, and a number
    // too large for 32 bits. The last case has 3C in its low 32 bits, so cutting it short would
    // wrongly give "<".
    const std::pair<QString, QString> cases[] = {
        {"&lt;a&gt; &amp; &quot;b&apos;", "<a> & \"b'"},
        {"&#x1F600;&#128512;", QString::fromUtf8("\U0001F600\U0001F600")},
        {"&#x1003C;", QString::fromUcs4(U"\U0001003C")}, // not "<", its low 16 bits
        {"&#xe9;&#233;", QString::fromUtf8("\u00e9\u00e9")},
        {"&#0;&#xD800;&#x110000;&#99999999999;", "&#0;&#xD800;&#x110000;&#99999999999;"},
        {"&#x100000000000003C;", "&#x100000000000003C;"},
    };
    for (const auto& [escaped, plain] : cases)
        EXPECT_EQ(xmlUnescaped(escaped), plain) << escaped.toStdString();
}

TEST_F(Services, IssuersAreLookedUpByTheirTaxNumberAlone) {
    server.answers(soapAnswer("<Rucemisoresmail><MAIL>caja@ceibo.com.uy</MAIL><FECHA_INICIO>2015-03-01T00:00:00"
                              "</FECHA_INICIO></Rucemisoresmail>"));
    // The blanks around the number are dropped before it goes into the filter.
    EXPECT_EQ(services.issuerMail(" 219990010019 "), "caja@ceibo.com.uy");
    EXPECT_TRUE(served().body.contains("<dgi:Filtro_eFacDocNro>219990010019</dgi:Filtro_eFacDocNro>"
                                       "<dgi:Filtro_eFacDenominacion></dgi:Filtro_eFacDenominacion>"
                                       "<dgi:Filtro_eFacRUCEmisorAudFchHora>2013-05-20T15:18:58Z"));
    EXPECT_EQ(services.issuerStartDate("219990010019"), QDate(2015, 3, 1));
    // Text that is not a bare number gives a null date without a call, which is why the count
    // below stays at two.
    EXPECT_EQ(services.issuerStartDate("RUC219990010019"), QDate());
    EXPECT_EQ(server.requests.size(), 2U);

    // This query does not refuse such a number but sends it escaped. The back office asks for
    // series A here.
    services.receivedCfes("<219990010019>", 111, "2026-03-01", "2026-03-16");
    EXPECT_TRUE(served().body.contains("<dgi:RUCEmisor>&lt;219990010019&gt;</dgi:RUCEmisor><dgi:TipoCFE>111"
                                       "</dgi:TipoCFE><dgi:Serie>A</dgi:Serie>"));
}

TEST_F(Services, ASlowHugeOrRedirectingServerCannotHoldTheCallOrTakeTheEnvelope) {
    const QUrl endpoint = server.url("/ws_consultas");
    // Its limit of 500 ms covers the call as a whole. A limit that started again with each byte
    // would never expire here, as a byte comes every 50 ms.
    HttpsTransport impatient{LocalHttpsServer::authorities(), 500ms};

    server.drips(soapAnswer("<Estado>AE</Estado>"), 50ms); // about 6 s in all, never silent for long
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(impatient.callService(endpoint, "accion", "<sobre/>").failure, "El servicio web no respondió a tiempo");
    // Leaves ample room above 500 ms for a busy machine, yet stays well below the 6 s that the
    // full answer would take.
    EXPECT_LT(elapsed.elapsed(), 3000);

    // The bound of 8 MB must hold both when the size is announced and when the excess is found
    // while reading; 1 << 30 bytes is 1 GB.
    for (const bool announced : {true, false}) {
        server.floods(qint64(1) << 30, announced);
        const ServiceAnswer answer = transport.callService(endpoint, "accion", "<sobre/>");
        EXPECT_FALSE(answer.body);
        EXPECT_EQ(answer.failure, "La respuesta del servicio web pasa de 8 MB");
    }

    // An answer compressed unasked, which could inflate past any bound, is not inflated.
    server.compresses(QByteArray(64 * 1024 * 1024, ' '));
    const ServiceAnswer inflated = transport.callService(endpoint, "accion", "<sobre/>");
    EXPECT_FALSE(inflated.body);
    EXPECT_EQ(inflated.failure, "No se pudo comunicar con el servicio web: su respuesta no se entiende");

    // The head is bounded as the body is, however it is made to never end.
    for (const LocalHttpsServer::Endless part :
         {LocalHttpsServer::Endless::StatusLine, LocalHttpsServer::Endless::HeaderValue,
          LocalHttpsServer::Endless::Headers, LocalHttpsServer::Endless::ChunkSize}) {
        // Each part is made endless in turn, and even an endless chunk size counts against the
        // bound on the head.
        server.neverEnds(part);
        const ServiceAnswer answer = transport.callService(endpoint, "accion", "<sobre/>");
        EXPECT_FALSE(answer.body) << static_cast<int>(part);
        EXPECT_EQ(answer.failure, "La cabecera de la respuesta del servicio web pasa de 64 KB")
            << static_cast<int>(part);
    }

    // A second server whose certificate is accepted too, so what keeps the envelope from it is the
    // refusal to follow and not a failed handshake.
    LocalHttpsServer elsewhere;
    server.redirectsTo(elsewhere.url("/robado"));
    const ServiceAnswer answer = transport.callService(endpoint, "accion", "<sobre firmado/>");
    EXPECT_FALSE(answer.body);
    EXPECT_TRUE(answer.failure.startsWith("El servicio web quiso redirigir la llamada a https://localhost:"))
        << answer.failure.toStdString();
    // Lets a connection already under way be handled first; otherwise the empty list could merely
    // mean that the request had not been noticed yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(elsewhere.requests.empty()) << "the envelope goes to no other host";
}

TEST_F(Services, AnAnswerInChunksComesWhole) {
    const QByteArray answer = soapAnswer("<Ackconsultaestadocfe><Estado>AE</Estado></Ackconsultaestadocfe>");
    server.answersInChunks(answer, 7);
    const ServiceAnswer received = transport.callService(server.url("/ws_consultas"), "accion", "<sobre/>");
    // An empty failure marks success, and the body must come back with none of the chunk framing
    // left in it.
    EXPECT_EQ(received.failure, "");
    EXPECT_EQ(received.body, answer);
}

TEST_F(Services, EachFaultIsToldAndGivesTheFailureValue) {
    // Clears the earlier messages first, so that ElementsAre proves that this call showed exactly
    // one. Queries that return text answer a failure with an empty string.
    const auto failsWith = [&](const QString& text) {
        person.shown.clear();
        EXPECT_EQ(services.reportSubmissions("2026-03-16", "1"), "");
        EXPECT_THAT(person.shown, ElementsAre(HasText(text)));
    };
    server.staysSilent();
    HttpsTransport impatient{LocalHttpsServer::authorities(), 300ms};
    // Shares the context and signer but has a transport of 300 ms, so the silent server does not
    // hold the test for the usual wait.
    WebServices hurried{context, signer, Variant::BackOffice, impatient};
    EXPECT_EQ(hurried.cfeStatus(101, "A", 1), "");
    EXPECT_THAT(person.shown, ElementsAre("El servicio web no respondió a tiempo"));

    // A status of 200 is not enough: the unclosed page must be refused as XML.
    server.answers("<html><body>Mantenimiento", 200);
    failsWith("La respuesta del servicio web no es un XML válido");
    server.answers(soapAnswer("<SOAP-ENV:Fault><faultcode>Client</faultcode><faultstring>Firma inválida</faultstring>"
                              "</SOAP-ENV:Fault>"),
                   500);
    // The fault's own text is told, though the status is 500.
    failsWith("El servicio web respondió con un error: Firma inválida");

    LocalHttpsServer stranger;
    settings.setLocals("ws_consultas", stranger.url("/").toString());
    // Trusts the company's certificate alone, which did not issue the server's, so the handshake
    // fails before any of the envelope is sent.
    HttpsTransport trustingNobody{folder.filePath("empresa.pem"), 2s};
    WebServices wary{context, signer, Variant::BackOffice, trustingNobody};
    person.shown.clear();
    EXPECT_EQ(wary.reportSubmissions("2026-03-16", "1"), "");
    EXPECT_THAT(person.shown, ElementsAre(HasText("No se pudo comunicar con el servicio web")));
    EXPECT_TRUE(stranger.requests.empty()) << "nothing goes to a server that the authorities do not vouch for";

    // Port 1 of the local machine stands for a server that cannot be reached.
    settings.setLocals("ws_consultas", "https://127.0.0.1:1/");
    failsWith("No se pudo comunicar con el servicio web");
    // A plain http address is refused with a message of its own.
    settings.setLocals("ws_consultas", "http://localhost/");
    failsWith("no es segura");

    settings.setLocals("ws_cotizaciones", "https://127.0.0.1:1/");
    // A failed call gives -1, which differs from the 0 of an answer that holds no rate.
    EXPECT_EQ(services.dollarQuote("2026-03-16", "219990010019"), -1);
}

TEST_F(Services, AnExpiredCertificateSignsNothingMore) {
    // One second past the end of validity. The certificate was loaded while still valid, so the
    // date has to be checked again when signing, and the credentials are dropped before any
    // request is made.
    clock.set(issued.notAfter.addSecs(1));
    EXPECT_EQ(services.cfeStatus(101, "A", 1), "");
    EXPECT_THAT(person.shown, ElementsAre(HasText("Este Certificado caducó en 2050-01-01")));
    EXPECT_FALSE(signer.credentials());
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(Services, TheCentralBankGivesTheDaysRate) {
    server.answers(soapAnswer("<Salida><datoscotizaciones><datoscotizaciones.dato><TCC>38.815</TCC>"
                              "</datoscotizaciones.dato></datoscotizaciones></Salida>"));
    // 38815 with three decimals is 38.815, compared as an exact decimal without passing through
    // floating point.
    EXPECT_EQ(services.dollarQuote("2026-03-16", "219990010019"), Decimal::scaled(38815, 3));
    EXPECT_EQ(lastPath(), "/ws_cotizaciones");
    EXPECT_EQ(served().soapAction, "\"Cotizaaction/AWSBCUCOTIZACIONES.Execute\"");
    // The range starts and ends on the same day, so one day's rate is asked for.
    EXPECT_TRUE(served().body.contains("<cot:Moneda><cot:item>2225</cot:item></cot:Moneda><cot:FechaDesde>2026-03-16"
                                       "</cot:FechaDesde><cot:FechaHasta>2026-03-16</cot:FechaHasta>"));
    server.answers(soapAnswer("<Salida></Salida>"));
    // The answer is well formed but has no TCC, which gives 0 and not a failure.
    EXPECT_EQ(services.dollarQuote("2026-03-16", "219990010019"), 0);
}

TEST_F(Services, TheBanksRateBecomesTheDaysOfficialRate) {
    // A rate already stored for the day, with a second value that the update must leave alone.
    db.insert(COTIZA, {{COTIZA.Cod_moneda, dollarCurrency},
                       {COTIZA.Fecha_coti, today},
                       {COTIZA.Imp_cotiz, 40},
                       {COTIZA.Arbitraje_, 39}});
    server.answers(soapAnswer("<Salida></Salida>"));
    // With no rate in the answer nothing is written, and the stored 40 stays.
    EXPECT_FALSE(fillOfficialRate(context, services, today));
    EXPECT_EQ(db.find(COTIZA, dollarCurrency, today).value()[COTIZA.Imp_cotiz], 40);

    server.answers(soapAnswer("<TCC>38.815</TCC>"));
    EXPECT_TRUE(fillOfficialRate(context, services, today));
    // Today's row is updated, while the next day has none and gets a new one.
    EXPECT_TRUE(fillOfficialRate(context, services, today.addDays(1)));
    const db::Row rates = db.find(COTIZA, dollarCurrency, today).value();
    EXPECT_EQ(rates[COTIZA.Imp_cotiz], Decimal::scaled(38815, 3));
    EXPECT_EQ(rates[COTIZA.Arbitraje_], 39);
    EXPECT_EQ(db.find(COTIZA, dollarCurrency, today.addDays(1)).value()[COTIZA.Imp_cotiz], Decimal::scaled(38815, 3));
    // The latest request was for the day after today, so the date asked for follows the argument
    // and not the clock.
    EXPECT_TRUE(served().body.contains("<cot:FechaDesde>2026-03-17</cot:FechaDesde>"));
}

TEST_F(Services, TheProvidersInboxTakesTheEnvelopeAsItIs) {
    // With no address set, the call gives -1 and the message names the missing setting.
    EXPECT_EQ(services.sendToProvider("<EnvioCFE/>"), -1);
    EXPECT_THAT(person.shown, ElementsAre(HasText("ws_proveedor")));

    settings.setLocals("ws_proveedor", server.url("/inbox").toString());
    settings.setLocals("ws_proveedor_consolidado", server.url("/consolidado").toString());
    settings.setLocals("ws_proveedor_accion", "urn:Invoke");
    server.answers(soapAnswer("<InvokeResponse><CodRta>11,0</CodRta></InvokeResponse>"));
    // The code comes with a decimal comma, and 11,0 is read as 11.
    EXPECT_EQ(services.sendToProvider("<EnvioCFE>R&amp;D</EnvioCFE>"), 11);
    EXPECT_EQ(lastPath(), "/inbox");
    EXPECT_EQ(served().soapAction, "\"urn:Invoke\"");
    // The body is the document itself, with no SOAP envelope around it, no signature added and no
    // second escaping.
    EXPECT_EQ(served().body, "<EnvioCFE>R&amp;D</EnvioCFE>");

    QDir().mkpath(folder.filePath("Consolidado"));
    // The name of the current folder chooses the address: from a folder called Consolidado the
    // other setting is used.
    QDir::setCurrent(folder.filePath("Consolidado"));
    server.answers(soapAnswer("<InvokeResponse></InvokeResponse>"));
    // An answer without CodRta counts as a failure.
    EXPECT_EQ(services.sendToProvider("<EnvioCFE/>"), -1);
    EXPECT_EQ(lastPath(), "/consolidado");
}

TEST_F(Services, TheTillAsksForEverySeriesAndDoesNotInsist) {
    Signer tills{Variant::Till};
    ASSERT_TRUE(tills.loadCertificate(context, folder.filePath("empresa.pem"), scrambledText(settings, "Secreta1")));
    // Uses the same transport and server as the back office, so the differences below come from
    // the variant.
    WebServices till{context, tills, Variant::Till, transport};
    server.answers(soapAnswer("<Ackconsultacferecibidos><Cant>0</Cant></Ackconsultacferecibidos>"));
    EXPECT_EQ(till.receivedCfes("219990010019", 111, "2026-03-01", "2026-03-16"),
              "<Ackconsultacferecibidos><Cant>0</Cant></Ackconsultacferecibidos>");
    // An empty series, where the back office sends A.
    EXPECT_TRUE(served().body.contains("<dgi:Serie></dgi:Serie>"));
    // The security header opens directly with its namespace, without the mustUnderstand mark that
    // the back office puts first.
    EXPECT_TRUE(served().body.contains("<o:Security xmlns:o="));
    EXPECT_FALSE(till.signedEnvelope("<dgi:IdReceptor>1</dgi:IdReceptor>", "resprep").isEmpty());
}

} // namespace
} // namespace cfe
