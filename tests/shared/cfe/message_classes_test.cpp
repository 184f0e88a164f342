/*
 * Builds whole messages from the catalogue's classes, signs them with a certificate made for the
 * test and has xmllint judge them against the authority's schemas. The three tests fill their
 * trees and hand them to obeys, which signs, writes, judges and reads back. The fixture's
 * constructor prepares the certificate and the signer, so a message can be signed as soon as a
 * test begins. Without DGI_SCHEMAS the tests skip themselves before building anything.
 */
#include "shared/cfe/element.hpp"
#include "shared/cfe/signer.hpp"
#include "shared/core/scramble.hpp"
#include "shared/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QTemporaryDir>

namespace cfe {
namespace {

/// A day's e-Ticket of one line, as little as the authority's schema lets it hold.
Element ticket(int number) {
    Element cfe("dgi_CFEDefType");
    // set and setVersion return the element they are called on, so body, header and line are
    // references into cfe, and what is filled through them is in the tree returned.
    Element& body = cfe.setVersion("1.0")["eTck"].set("TmstFirma", "2026-03-16T09:59:00-03:00");
    Element& header = body["Encabezado"];
    header["IdDoc"].set("TipoCFE", 101).set("Serie", "A").set("Nro", number).set("FchEmis", "2026-03-16");
    header["IdDoc"].set("FmaPago", 1);
    header["Emisor"].set("RUCEmisor", "219990010019").set("RznSoc", "Almacen El Ceibo").set("CdgDGISucur", 1);
    header["Emisor"].set("DomFiscal", "Rivera 1234").set("Ciudad", "Montevideo").set("Departamento", "Montevideo");
    // The amounts agree with the single line below: one unit at 100 makes 100 in the line, in the
    // totals and to be paid.
    header["Totales"].set("TpoMoneda", "UYU").set("MntNoGrv", 100).set("MntTotal", 100).set("CantLinDet", 1);
    header["Totales"].set("MntPagar", 100);
    Element& line = body["Detalle"].add("Item").set("NroLinDet", 1).set("IndFact", 1).set("NomItem", "YERBA 1KG");
    line.set("Cantidad", 1).set("UniMed", "N/A").set("PrecioUnitario", 100).set("MontoItem", 100);
    body["CAEData"].set("CAE_ID", 90110002).set("DNro", 1).set("HNro", 1000).set("FecVenc", "2027-12-31");
    return cfe;
}

/// The authority's messages, written by the catalogue, signed where its schema wants a signature, and judged by its
/// own schemas; and what is read back of a valid one is the tree that wrote it.
struct Messages : DatabaseTest {
    Messages() {
        // The certificate has to be written first, since the signer opens dgi.pem from the same
        // folder. It gets the password the certificate was issued with, passed through xencripta.
        issued.write(folder.filePath("dgi"));
        EXPECT_TRUE(signer.xCrypCreate(context, folder.filePath("dgi.pem"), xencripta(settings, "Clave1")));
    }

    /// `signedTag` names the elements that carry a signature.
    testing::AssertionResult obeys(const QString& schema, const Element& message, const QString& signedTag) {
        // The callers have checked that this is set; empty, it would make the schema's path start
        // at the root of the file system.
        const QString schemas = qEnvironmentVariable("DGI_SCHEMAS");
        // Named after the schema, so one message judged by two schemas leaves two files.
        const QString path = folder.filePath(schema + ".xml");
        // Only the written text is signed; message itself stays as the test built it.
        const QString written = signer.xCryptoSign(context, message.toXml(), signedTag);
        os::WriteFileFromString(path, written.toUtf8());
        // The option --nonet keeps xmllint from fetching anything over the network, and --noout
        // from printing the document again.
        const Verdict verdict =
            judge("xmllint", {"--nonet", "--noout", "--schema", schemas + "/v1.31/" + schema, path});
        if (!verdict.accepted)
            return testing::AssertionFailure() << verdict.complaints.toStdString();
        // A copy that is then emptied has the message's class without naming it, and nothing left
        // that could hide a member lost in reading.
        Element read = message;
        read.clear();
        if (!read.FromNode(written.toUtf8()))
            return testing::AssertionFailure() << "the signed document does not parse";
        // The message has no signature but the text read does, so the two agree only if reading
        // passes over what signing added.
        if (read.toXml() != message.toXml())
            return testing::AssertionFailure() << "read back as " << read.toXml().toStdString();
        return testing::AssertionSuccess();
    }

    // Removes itself, with the certificate and the messages written, when the test ends.
    QTemporaryDir folder;
    tools::SelfSigned issued{"DGI", "219999830019", "Clave1"};
    Signer signer{Variant::BackOffice};
};

TEST_F(Messages, AnEnvelopesAcknowledgementsObeyTheAuthoritysSchemas) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    // The children reached with [] occur once, while add appends one more of a kind that may
    // repeat, such as the reasons for a rejection.
    Element envelope("dgiACKSobredefType");
    envelope.setVersion("1.0");
    envelope["Caratula"]
        .set("RUCReceptor", "219999830019")
        .set("RUCEmisor", "219990010019")
        .set("IDRespuesta", 4711)
        .set("NomArch", "Sob_219990010019_20260316_1.xml")
        .set("FecHRecibido", "2026-03-16T10:00:00-03:00")
        .set("IDEmisor", 1)
        .set("CantidadCFE", 2)
        .set("Tmst", "2026-03-16T10:00:05-03:00");
    Element& detail = envelope["Detalle"].set("Estado", "BS");
    detail.add("MotivosRechazo").set("Motivo", "S01").set("Glosa", "Formato del archivo no es el indicado");
    EXPECT_TRUE(obeys("ACKSobre.xsd", envelope, "ACKSobre"));

    Element documents("dgiACKCFEdefType");
    documents.setVersion("1.0");
    // IDReceptor repeats the 4711 that the first acknowledgement gave as its IDRespuesta; this one
    // has 4712 of its own. One CFE in the envelope, answered and rejected, makes the three counts
    // 1, with one ACKCFE_Det below.
    documents["Caratula"]
        .set("RUCReceptor", "219999830019")
        .set("RUCEmisor", "219990010019")
        .set("IDRespuesta", 4712)
        .set("NomArch", "Sob_219990010019_20260316_1.xml")
        .set("FecHRecibido", "2026-03-16T10:00:00-03:00")
        .set("IDEmisor", 1)
        .set("IDReceptor", 4711)
        .set("CantenSobre", 1)
        .set("CantResponden", 1)
        .set("CantCFERechazados", 1)
        .set("Tmst", "2026-03-16T10:00:05-03:00");
    Element& line = documents.add("ACKCFE_Det");
    line.set("Nro_ordinal", 1).set("TipoCFE", 101).set("Serie", "A").set("NroCFE", 7);
    line.set("FechaCFE", "2026-03-16").set("TmstCFE", "2026-03-16T09:59:00-03:00").set("Estado", "BE");
    line.add("MotivosRechazoCF").set("Motivo", "E02").set("Glosa", "Tipo y Nº de CFE ya existe en los registros");
    EXPECT_TRUE(obeys("ACKCFE_DGI.xsd", documents, "ACKCFE"));
    EXPECT_TRUE(obeys("ACKCFE_Partes.xsd", documents, "ACKCFE")) << "a company answers another in the same form";
}

/// What one company's envelope says on its cover: from whom, to whom, how many CFEs and when.
template <typename Cover>
void fillCover(Cover& cover, int count) {
    cover.set("RutReceptor", "219999830019").set("RUCEmisor", "219990010019").set("Idemisor", 7);
    cover.set("CantCFE", count).set("Fecha", "2026-03-16T10:00:00-03:00").set("X509Certificate", "QUJD");
}

TEST_F(Messages, EnvelopesOfCfesObeyTheAuthoritysSchemas) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    Element envelope("dgi_EnvioCFE");
    envelope.setVersion("1.0");
    // The count on the cover has to be kept in step by hand with the CFEs added: 2 here for the
    // tickets 41 and 42, and 1 further down for 43.
    fillCover(envelope["Caratula"].setVersion("1.0"), 2);
    // add returns the new, empty child, and the assignment puts the whole ticket in its place.
    envelope.add("CFE") = ticket(41);
    envelope.add("CFE") = ticket(42);
    // The signatures go on the CFEs, so each of the two tickets gets its own and the envelope
    // none.
    EXPECT_TRUE(obeys("EnvioCFE.xsd", envelope, "CFE"));

    Element between("EnvioCFE_entreEmpresas");
    between.setVersion("1.0");
    fillCover(between["Caratula"].setVersion("1.0"), 1);
    Element& sent = between.add("CFE_Adenda");
    // The CFE and its addendum are children of the same CFE_Adenda, so a note stays with its
    // document.
    sent["CFE"] = ticket(43);
    sent["Adenda"].set("Observaciones", "Entregar por la tarde").set("Notas", "Pedido 12").set("TipoDeCambio", 39);
    const QString xml = between.toXml();
    EXPECT_TRUE(xml.contains("<EnvioCFE_entreEmpresas xmlns=\"http://cfe.dgi.gub.uy\" version=\"1.0\">"));
    EXPECT_TRUE(xml.contains("</CFE>\n<Adenda>\n<Observaciones>Entregar por la tarde</Observaciones>"));
    EXPECT_TRUE(obeys("EnvioCFE_entreEmpresas.xsd", between, "CFE"));

    EXPECT_THROW(Element("CFE_Empresas").toXml(), std::logic_error) << "alone, it has no element to write";
}

TEST_F(Messages, TheDailyReportObeysTheAuthoritysSchema) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    Element report("ReporteDefType");
    report["Caratula"]
        .setVersion("1.0")
        .set("RUCEmisor", "219990010019")
        .set("FechaResumen", "2026-03-16")
        .set("SecEnvio", 1)
        .set("TmstFirmaEnv", "2026-03-17T02:00:00-03:00")
        .set("CantComprobantes", 5);
    Element& tickets = report["Rsmn_Tck"].set("TipoComp", 101)["RsmnData"];
    // The amounts agree: 22% of 1000 is 220, and together they make 1220.
    tickets.add("Mnts_FyT_Item")
        .set("Fecha", "2026-03-16")
        .set("CodSuc", 1)
        .set("TotMntIVATasaBas", 1000)
        .set("MntIVATasaBas", 220)
        .set("IVATasaBas", 22)
        .set("TotMntTotal", 1220);
    // The counts follow from the ranges below: 40 to 43 are 4 numbers used, 42 alone is 1
    // annulled, and 4 less 1 leaves 3 issued.
    tickets.set("CantDocsUtil", 4).set("CantDocsAnulados", 1).set("CantDocsEmi", 3);
    tickets.add("RDU_Item").set("Serie", "A").set("NroDesde", 40).set("NroHasta", 43);
    tickets.add("RDA_Item").set("Serie", "A").set("NroDesde", 42).set("NroHasta", 42);
    Element& late = report["Rsmn_Tck_CtaAj_Cont_Nota_Credito"].set("TipoComp", 232)["RsmnData"];
    late.add("Mnts_FyT_Item").set("Fecha", "2026-03-16").set("CodSuc", 1).set("TotMntNoGrv", 50).set("TotMntTotal", 50);
    late.set("CantCFCEmi", 1);
    Element& remittances = report["Rsmn_Rem_Exp"].set("TipoComp", 124)["RsmnData"];
    remittances.add("Mnts_Rem_Exp_Item").set("Fecha", "2026-03-16").set("CodSuc", 2);
    // After add the chain goes on in the new RDU_Item, so the count has to be set before it; set
    // after, it would be asked of the range instead.
    remittances.set("CantDocsUtil", 1).add("RDU_Item").set("Serie", "B").set("NroDesde", 1).set("NroHasta", 1);

    const QString xml = report.toXml();
    // The items were added straight to RsmnData, yet they are written inside Montos and
    // RngDocsAnulados: the catalogue supplies these wrappers, and the code that fills the report
    // never names them.
    EXPECT_TRUE(xml.contains("<Montos>\n<Mnts_FyT_Item>\n<Fecha>2026-03-16</Fecha>"));
    EXPECT_TRUE(xml.contains("<RngDocsAnulados>\n<RDA_Item>\n<Serie>A</Serie>"));
    // The other two items set their total, to 1220 and 50, so this pair of zeros comes from the
    // remittances' item, which sets only its date and branch.
    EXPECT_TRUE(xml.contains("<TotMntExpyAsim>0</TotMntExpyAsim>\n<TotMntTotal>0</TotMntTotal>"))
        << "what the schema requires is written even at zero";
    // Here the root is what gets signed, one signature for the whole report.
    EXPECT_TRUE(obeys("ReporteDiarioCFE.xsd", report, "Reporte"));
}

} // namespace
} // namespace cfe
