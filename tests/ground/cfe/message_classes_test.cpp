/*
 * Fills trees for acknowledgements, envelopes and the daily report, and passes them to a shared
 * check that signs the text, saves it, runs xmllint on it against the named schema and reads it
 * back into an emptied tree of the same class. The first step to fail ends the check and gives the
 * failure message. The schemas come from the folder in DGI_SCHEMAS, which each test looks up
 * first, skipping itself if the variable is empty.
 */
#include "ground/cfe/element.hpp"
#include "ground/cfe/signer.hpp"
#include "ground/core/scramble.hpp"
#include "ground/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/fiscal/documents.hpp"
#include "tests/support/judge.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QTemporaryDir>

namespace cfe {
namespace {

/// The authority's messages, written by the catalogue, signed where its schema wants a signature, and judged by its
/// own schemas; and what is read back of a valid one is the tree that wrote it.
struct Messages : DatabaseTest {
    // The certificate files must be written before they are loaded. The password is the one the
    // certificate was issued with, passed on in scrambled form.
    Messages() {
        issued.write(folder.filePath("dgi"));
        EXPECT_TRUE(signer.loadCertificate(context, folder.filePath("dgi.pem"), scrambledText(settings, "Clave1")));
    }

    /// `signedTag` names the elements that carry a signature.
    testing::AssertionResult obeys(const QString& schema, const Element& message, const QString& signedTag) {
        const QString schemas = qEnvironmentVariable("DGI_SCHEMAS");
        const QString path = folder.filePath(schema + ".xml");
        // The signed text, not the message's own, goes to xmllint and to the reader.
        const QString written = signer.signDocument(context, message.toXml(), signedTag);
        os::writeWholeFile(path, written.toUtf8());
        // With --nonet xmllint fetches nothing over the network, so whatever the schema imports
        // has to be found locally.
        const Verdict verdict =
            judge("xmllint", {"--nonet", "--noout", "--schema", schemas + "/v1.31/" + schema, path});
        if (!verdict.accepted)
            return testing::AssertionFailure() << verdict.complaints.toStdString();
        // Copying the message gives a tree of the same class. Clearing it ensures that what is
        // compared below came from the signed text.
        Element read = message;
        read.clear();
        if (!read.readElementText(written.toUtf8()))
            return testing::AssertionFailure() << "the signed document does not parse";
        // The message itself has no signature, so the one that the signer added must leave no
        // trace in the tree that is read.
        if (read.toXml() != message.toXml())
            return testing::AssertionFailure() << "read back as " << read.toXml().toStdString();
        return testing::AssertionSuccess();
    }

    QTemporaryDir folder;
    tools::SelfSigned issued{"DGI", "219999830019", "Clave1"};
    // BackOffice keeps accented letters, which Till writes without their accents; the comparison
    // after reading back needs the texts unchanged.
    Signer signer{Variant::BackOffice};
};

TEST_F(Messages, AnEnvelopesAcknowledgementsObeyTheAuthoritysSchemas) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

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
    // set returns Detalle itself, so the reason for rejection added next belongs to it.
    Element& detail = envelope["Detalle"].set("Estado", "BS");
    detail.add("MotivosRechazo").set("Motivo", "S01").set("Glosa", "Formato del archivo no es el indicado");
    EXPECT_TRUE(obeys("ACKSobre.xsd", envelope, "ACKSobre"));

    Element perDocument("dgiACKCFEdefType");
    perDocument.setVersion("1.0");
    perDocument["Caratula"]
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
    // The single line added here agrees with the counts of 1 stated in the Caratula above.
    Element& line = perDocument.add("ACKCFE_Det");
    line.set("Nro_ordinal", 1).set("TipoCFE", 101).set("Serie", "A").set("NroCFE", 7);
    line.set("FechaCFE", "2026-03-16").set("TmstCFE", "2026-03-16T09:59:00-03:00").set("Estado", "BE");
    line.add("MotivosRechazoCF").set("Motivo", "E02").set("Glosa", "Tipo y Nº de CFE ya existe en los registros");
    EXPECT_TRUE(obeys("ACKCFE_DGI.xsd", perDocument, "ACKCFE"));
    // The same tree is signed again and saved under the other schema's name, so the two files stay
    // apart.
    EXPECT_TRUE(obeys("ACKCFE_Partes.xsd", perDocument, "ACKCFE")) << "a company answers another in the same form";
}

TEST_F(Messages, EnvelopesOfCfesObeyTheAuthoritysSchemas) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    // The tag names the CFE elements and not the root, so the signatures go inside the envelope,
    // one to each CFE.
    EXPECT_TRUE(obeys("EnvioCFE.xsd", documents::envelope({41, 42}), "CFE"));

    Element between("EnvioCFE_entreEmpresas");
    between.setVersion("1.0");
    between["Caratula"]
        .setVersion("1.0")
        .set("RutReceptor", "214844360018")
        .set("RUCEmisor", "219990010019")
        .set("Idemisor", 8)
        .set("CantCFE", 1)
        .set("Fecha", "2026-03-16T10:00:00-03:00")
        .set("X509Certificate", "QUJD");
    Element& sent = between.add("CFE_Adenda");
    // Assigning a whole document makes it the child of this entry, where it is signed in its
    // place.
    sent["CFE"] = documents::ticket(43);
    sent["Adenda"].set("Observaciones", "Entregar por la tarde").set("Notas", "Pedido 12").set("TipoDeCambio", 39);
    const QString xml = between.toXml();
    EXPECT_TRUE(xml.contains("<EnvioCFE_entreEmpresas xmlns=\"http://cfe.dgi.gub.uy\" version=\"1.0\">"));
    // Adenda follows the closing tag of the CFE, so it lies outside the element that is signed.
    EXPECT_TRUE(xml.contains("</CFE>\n<Adenda>\n<Observaciones>Entregar por la tarde</Observaciones>"));
    EXPECT_TRUE(obeys("EnvioCFE_entreEmpresas.xsd", between, "CFE"));

    EXPECT_THROW(Element("CFE_Empresas").toXml(), std::logic_error) << "alone, it has no element to write";
}

TEST_F(Messages, TheDailyReportObeysTheAuthoritysSchema) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    const Element report = documents::dailyReport();
    const QString xml = report.toXml();
    // Montos and RngDocsAnulados are containers, written around the items of their lists.
    EXPECT_TRUE(xml.contains("<Montos>\n<Mnts_FyT_Item>\n<Fecha>2026-03-16</Fecha>"));
    EXPECT_TRUE(xml.contains("<RngDocsAnulados>\n<RDA_Item>\n<Serie>A</Serie>"));
    EXPECT_TRUE(xml.contains("<TotMntExpyAsim>0</TotMntExpyAsim>\n<TotMntTotal>0</TotMntTotal>"))
        << "what the schema requires is written even at zero";
    EXPECT_TRUE(obeys("ReporteDiarioCFE.xsd", report, "Reporte"));
}

} // namespace
} // namespace cfe
